#include "pc/font8x8.h"

namespace pc {

namespace {

// Every code gets a pattern of its own: a frame whose inside spells the code's bits, so no two cells match.
std::array<std::array<uint8_t, 8>, 256> DrawFont() {
  std::array<std::array<uint8_t, 8>, 256> font{};
  for (int code = 1; code < 256; ++code) {
    if (code == 32 || code == 255) continue;  // blanks
    auto& rows = font[code];
    rows[0] = 0x7E;
    rows[7] = 0x7E;
    for (int row = 1; row < 7; ++row) {
      const int high = (code >> 4) & 0xF, low = code & 0xF;
      const int pattern = row < 4 ? (high >> (row - 1)) : (low >> (row - 4));
      rows[row] = static_cast<uint8_t>(0x42 | ((pattern & 1) ? 0x18 : 0) | ((pattern & 2) ? 0x24 : 0));
    }
  }
  return font;
}

const std::array<std::array<uint8_t, 8>, 256> kFont = DrawFont();

}  // namespace

const std::array<uint8_t, 8>& GlyphRows(uint8_t code) { return kFont[code]; }

}  // namespace pc
