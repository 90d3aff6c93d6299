#pragma once
// The tile drawn K times finer, 64 K texels square: TileTexel with every term of a phase that depends on neither
// row nor column (the bank's offsets, the pair sums, the accumulator and the terms made from it) multiplied by K
// and looked up in the table refined K times, while 4 r and 4 c take the fine row and column as they are. Fine
// texel (K r, K c) is then TileTexel(r, c) to the byte; every look-up along a row or column repeats after 64 K
// texels, so the fine tile is as seamless as the tile.

#include <array>
#include <cstdint>
#include <vector>

#include "tilegen/tile_tables.h"
#include "toolkit/fine_wavetable.h"

namespace tilegen {

inline constexpr int32_t FineTileSize(int32_t scale) { return kTileSize * scale; }

// Pure: fine texel (r, c), K = waves.scale, from bank entries 0..127 and the table refined from
// program.waveTable. Rows and columns repeat after 64 K. The reference for the fine rows.
Texel FineTileTexel(const toolkit::FineTileWaveTable& waves, int32_t r, int32_t c);

// What the fine rows need of the bank, of each row and of each column, worked out once a tile.
struct FineTilePlan {
  FineTilePlan() = default;
  // The shapes point into the plan's own refined table, so a plan is never copied.
  FineTilePlan(const FineTilePlan&) = delete;
  FineTilePlan& operator=(const FineTilePlan&) = delete;

  struct Octave {
    const int16_t* t1Shape;
    const int16_t* t2Shape;
    const int16_t* w13Shape;
    const int16_t* w16Shape;
    int32_t eFactor, t2AccFactor;
    std::vector<int32_t> rowPair, rowT2, rowW13, rowW13Fixed;
    std::vector<int32_t> columnPair, columnT1, columnT2, columnW16;
  };
  toolkit::FineTileWaveTable waves;
  int32_t scale = 1, size = 0;
  std::array<Octave, 6> octave;
  // Each channel as a function of the accumulator's low eight bits: its phases are K times whole numbers.
  std::array<std::array<uint8_t, 256>, 3> channel;
};

// Reads the current bank and program.waveTable. scale: toolkit::kMinFineScale..kMaxFineScale.
void PrepareFineTilePlan(FineTilePlan& plan, int32_t scale);

// Fine row r (0..64 K - 1, 0 the top) as 64 K texels of red, green, blue bytes, equal to FineTileTexel(r, c) for
// every c. Reads only the plan and draws nothing: the tile's Random(0) draws are the design tile's alone.
void FineTileRow(const FineTilePlan& plan, int32_t r, uint8_t* rgb);

}  // namespace tilegen
