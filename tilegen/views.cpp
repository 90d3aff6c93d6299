#include "tilegen/views.h"

#include <algorithm>
#include <array>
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

// A half row of red, green, blue bytes, stored through the window at once.
using HalfRow = std::array<uint8_t, 3 * kHalfWidth>;

void PutTexel(HalfRow& row, int32_t x, const Texel& texel) {
  row[3 * x] = texel.red;
  row[3 * x + 1] = texel.green;
  row[3 * x + 2] = texel.blue;
}

}  // namespace

void DrawFloorView() {
  ProgramState& program = Program();
  toolkit::FrameWindow cursor;
  toolkit::StartCursor(cursor, 0);
  HalfRow row;
  for (int32_t y = 0; y < kRows; ++y) {
    // Only row 0 passes 65535; it wraps to 14464 as in 16 bits.
    const auto z = static_cast<uint16_t>(80000 / (y + 1));
    auto a = static_cast<uint16_t>(z * -80);
    const int v = z & 63;
    const int32_t darkening = 250 - y;
    for (int32_t x = 0; x < kHalfWidth; ++x) {
      a = static_cast<uint16_t>(a + z / 2);
      const Texel& texel = program.tileTable.at(v, (a >> 8) & 63);
      PutTexel(row, x,
               {Darkened(texel.red, darkening), Darkened(texel.green, darkening), Darkened(texel.blue, darkening)});
    }
    toolkit::StorePixels(cursor, row.data(), kHalfWidth);
    toolkit::AdvanceCursor(cursor, kOtherHalfBytes);
  }
}

void DrawTiledView() {
  ProgramState& program = Program();
  toolkit::FrameWindow cursor;
  toolkit::StartCursor(cursor, kOtherHalfBytes);
  HalfRow row;
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kHalfWidth; ++x) PutTexel(row, x, program.tileTable.at(y & 63, x & 63));
    toolkit::StorePixels(cursor, row.data(), kHalfWidth);
    toolkit::AdvanceCursor(cursor, kOtherHalfBytes);
  }
}

}  // namespace tilegen
