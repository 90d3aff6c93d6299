/*
 * Computes both default palettes from the bits or position of each entry's index; entries that no
 * loop reaches stay black.
 */
#include "pc/video/palette.h"

namespace pc {

Palette DefaultTextPalette() {
  Palette palette{};
  for (int i = 0; i < 64; ++i) {
    // Bits 2, 1, 0 are full-strength red, green, blue (42); bits 5, 4, 3 add a third (21).
    auto component = [i](int strong, int weak) {
      // Code 20 has bits 4 and 2 set, which gives red 42, green 21 and blue 0.
      return static_cast<uint8_t>(((i >> strong) & 1) * 42 + ((i >> weak) & 1) * 21);
    };
    palette[i] = {component(2, 5), component(1, 4), component(0, 3)};
  }
  return palette;
}

Palette DefaultIndexedPalette() {
  Palette palette{};
  for (int i = 0; i < 16; ++i) {
    const auto bright = static_cast<uint8_t>(i & 8 ? 21 : 0);
    auto component = [&](int bit) { return static_cast<uint8_t>((i & bit ? 42 : 0) + bright); };
    palette[i] = {component(4), component(2), component(1)};
  }
  for (int i = 0; i < 16; ++i) {
    const auto grey = static_cast<uint8_t>(i * 63 / 15);
    palette[16 + i] = {grey, grey, grey};
  }
  // Fills entries 32 to 247, blue changing fastest; the six levels are 0, 12, 25, 37, 50 and 63.
  for (int i = 0; i < 216; ++i) {
    auto level = [](int step) { return static_cast<uint8_t>(step * 63 / 5); };
    palette[32 + i] = {level(i / 36), level(i / 6 % 6), level(i % 6)};
  }
  return palette;
}

}  // namespace pc
