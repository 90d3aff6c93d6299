#include "plasmagen/plasma_picture.h"

namespace plasmagen {

void PlasmaPicture::Begin() {
  rows_.Stop();  // the plan is about to change under any row still in progress
  PreparePlasmaPlan(plan_);
  rows_.Start(kPictureHeight, [this](int y) { PlasmaRow(plan_, y, pixels_.Row(y)); });
}

const uint8_t* PlasmaPicture::Row(int32_t y) {
  rows_.Wait(y);
  return pixels_.Row(y);
}

void PlasmaPicture::End() { rows_.Stop(); }

}  // namespace plasmagen
