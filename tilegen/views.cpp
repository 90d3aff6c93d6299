#include "tilegen/views.h"

#include <algorithm>
#include <cstdint>

#include "tilegen/tile_synthesis.h"
#include "toolkit/display.h"

namespace tilegen {

namespace {

constexpr int32_t kHalfWidth = kScreenWidth / 2, kRows = kScreenHeight;
// From the pixel after a half row to the first pixel of the same half in the next row.
constexpr int32_t kOtherHalfBytes = 3 * kHalfWidth;

uint8_t Darkened(uint8_t channel, int32_t darkening) {
  return static_cast<uint8_t>(std::clamp(channel - darkening, 0, 255));
}

}  // namespace

void DrawFloorView() {
  toolkit::FrameWindow cursor;
  toolkit::StartCursor(cursor, 0);
  for (int32_t y = 0; y < kRows; ++y) {
    // Only row 0 passes 65535; it wraps to 14464 as in 16 bits.
    const auto z = static_cast<uint16_t>(80000 / (y + 1));
    auto a = static_cast<uint16_t>(z * -80);
    const int v = z & 63;
    const int32_t darkening = 250 - y;
    for (int32_t x = 0; x < kHalfWidth; ++x) {
      a = static_cast<uint16_t>(a + z / 2);
      const Texel& texel = program.tileTable.at(v, (a >> 8) & 63);
      toolkit::StorePixel(cursor, Darkened(texel.red, darkening), Darkened(texel.green, darkening),
                          Darkened(texel.blue, darkening));
      toolkit::AdvanceCursor(cursor, 3);
    }
    toolkit::AdvanceCursor(cursor, kOtherHalfBytes);
  }
}

void DrawTiledView() {
  toolkit::FrameWindow cursor;
  toolkit::StartCursor(cursor, kOtherHalfBytes);
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kHalfWidth; ++x) {
      const Texel& texel = program.tileTable.at(y & 63, x & 63);
      toolkit::StorePixel(cursor, texel.red, texel.green, texel.blue);
      toolkit::AdvanceCursor(cursor, 3);
    }
    toolkit::AdvanceCursor(cursor, kOtherHalfBytes);
  }
}

}  // namespace tilegen
