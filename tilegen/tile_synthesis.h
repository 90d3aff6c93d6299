#pragma once
// One seamless 64x64 tile: six octaves of 16-bit wave look-ups a texel, folded into one accumulator, then three
// sine look-ups for red, green and blue.

#include <cstdint>

#include "tilegen/tile_tables.h"

namespace tilegen {

// Pure: depends only on r, c, bank entries 0..127 and the table. Rows and columns enter only as 4r and 4c
// taken modulo 256, so r + 64 and c + 64 give the same texel.
Texel TileTexel(int32_t r, int32_t c);

// Fills the whole of program.tileTable, rows top-down, each left to right, with one Random(0) draw a texel.
void SynthesiseTile();

}  // namespace tilegen
