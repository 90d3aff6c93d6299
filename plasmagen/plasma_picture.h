#pragma once
// The current picture's pixels, computed on all cores ahead of the row that is drawn, and kept for the save,
// which needs the very same pixels again. The work ahead reads only its own plan, made from the bank when the
// picture began, and writes only these pixels.

#include <cstdint>

#include "plasmagen/plasma_rows.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/fast/pixel_rows.h"

namespace plasmagen {

class PlasmaPicture {
 public:
  // The bank is set for a new picture: plan it and start on its rows.
  void Begin();
  // Row y as 640 pixels of red, green, blue bytes.
  const uint8_t* Row(int32_t y);
  // No more rows of this picture are wanted.
  void End();

 private:
  PlasmaPlan plan_{};
  toolkit::PixelRows pixels_{kPictureWidth * 3, kPictureHeight};
  toolkit::RowsAhead rows_;
};

}  // namespace plasmagen
