#pragma once
// One seamless 64x64 tile: six octaves of 16-bit wave look-ups a texel, folded into one accumulator, then three
// sine look-ups for red, green and blue.

#include <array>
#include <cstdint>

#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace tilegen {

extern toolkit::TileWaveTable waveTable;
extern toolkit::TileParamBank paramBank;

inline constexpr int kTileSize = 64;

struct Texel {
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t spare = 0;  // never written by the synthesis, never read

  bool operator==(const Texel&) const = default;
};

// Row-major, four bytes a texel: texel (r, c) begins at byte 256 r + 4 c; row 0 is the top of the tile.
struct TileTable {
  std::array<Texel, kTileSize * kTileSize> texel{};

  Texel& at(int row, int column) { return texel[static_cast<std::size_t>(row * kTileSize + column)]; }
  const Texel& at(int row, int column) const { return texel[static_cast<std::size_t>(row * kTileSize + column)]; }
};

static_assert(sizeof(TileTable) == 16384, "texel (r, c) must begin at byte 256 r + 4 c");

extern TileTable tileTable;

// Pure: depends only on r, c, bank entries 0..127 and the table. Rows and columns enter only as 4r and 4c
// taken modulo 256, so r + 64 and c + 64 give the same texel.
Texel TileTexel(int32_t r, int32_t c);

// Fills the whole TileTable, rows top-down, each left to right, with one Random(0) draw a texel.
void SynthesiseTile();

}  // namespace tilegen
