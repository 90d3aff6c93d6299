#pragma once
// The current landscape's rows, computed on all cores ahead of the row that is drawn, bottom row first. The
// work ahead reads only its own plan, made from the bank and the ridges when the picture began, and writes
// only these pixels; a picture given up early drops the rows nobody has begun.

#include <cstdint>

#include "landgen/land_rows.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/fast/pixel_rows.h"

namespace landgen {

class LandPicture {
 public:
  // The bank and the ridge table are set for a new picture: plan it and start on its rows.
  void Begin();
  // Row y as 640 pixels of red, green, blue bytes by profile position.
  const uint8_t* Row(int32_t y);
  // No more rows of this picture are wanted.
  void End();

 private:
  LandPlan plan_{};
  toolkit::PixelRows pixels_{kPictureRowBytes, kPictureHeight};
  // Last, so that it stops before the rest goes.
  toolkit::RowsAhead rows_;
};

}  // namespace landgen
