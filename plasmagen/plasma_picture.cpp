#include "plasmagen/plasma_picture.h"

#include <algorithm>

#include "toolkit/parallel.h"

namespace plasmagen {

PlasmaPicture picture;

namespace {
// Rows computed ahead at a time: enough to keep every core busy, few enough to waste little when a button
// abandons the picture.
constexpr int32_t kRowsAhead = 32;
}  // namespace

void PlasmaPicture::Begin() {
  PreparePlasmaPlan(plan_);
  ready_.fill(false);
}

const uint8_t* PlasmaPicture::Row(int32_t y) {
  if (!ready_[y]) Compute(y, std::min(y + kRowsAhead, kPlasmaHeight));
  return pixels_.data() + static_cast<std::ptrdiff_t>(y) * kPlasmaWidth * 3;
}

void PlasmaPicture::CompleteAll() { Compute(0, kPlasmaHeight); }

void PlasmaPicture::Compute(int32_t first, int32_t last) {
  toolkit::ParallelFor(first, last, [this](int y) {
    if (ready_[y]) return;
    PlasmaRow(plan_, y, pixels_.data() + static_cast<std::ptrdiff_t>(y) * kPlasmaWidth * 3);
    ready_[y] = true;
  });
}

}  // namespace plasmagen
