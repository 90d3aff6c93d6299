#include "landgen/land_picture.h"

namespace landgen {

namespace {

// The workers go through their turns in ascending order and the picture is drawn from the bottom: turn i is
// row 479 - i, and row y is turn 479 - y.
int32_t BottomUp(int32_t i) { return kPictureHeight - 1 - i; }

}  // namespace

void LandPicture::Begin() {
  rows_.Stop();  // the plan is about to change under any row still in progress
  PrepareLandPlan(plan_);
  rows_.Start(kPictureHeight, [this](int turn) {
    const int32_t y = BottomUp(turn);
    LandRow(plan_, y, pixels_.Row(y));
  });
}

const uint8_t* LandPicture::Row(int32_t y) {
  rows_.Wait(BottomUp(y));
  return pixels_.Row(y);
}

void LandPicture::End() { rows_.Stop(); }

}  // namespace landgen
