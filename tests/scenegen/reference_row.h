#pragma once
// Row y as the plain pixel function gives it, red, green, blue, after the row has been set up.

#include <cstdint>

#include "scenegen/scene_synthesis.h"

namespace scenegen {

inline void ReferenceRow(int32_t y, uint8_t* rgb) {
  for (int32_t x = 0; x < kPictureWidth; ++x, rgb += 3) {
    const Rgb colour = ScenePixel(x, y);
    rgb[0] = static_cast<uint8_t>(colour.red);
    rgb[1] = static_cast<uint8_t>(colour.green);
    rgb[2] = static_cast<uint8_t>(colour.blue);
  }
}

}  // namespace scenegen
