#pragma once
// The whole tile at once: what TileTexel computes, with every term that depends on the bank alone, on the row
// alone or on the column alone worked out once a tile; the vector form takes as many texels abreast as its
// target's vectors hold.

#include <array>
#include <cstdint>

#include "tilegen/tile_tables.h"
#include "toolkit/fast/kernel.h"

namespace tilegen {

struct TilePlan {
  struct Octave {
    // Shapes widened to 32 bits, for the vector look-ups.
    const int32_t* t1Shape;
    const int32_t* t2Shape;
    const int32_t* w13Shape;
    const int32_t* w16Shape;
    int32_t eFactor, t2AccFactor;
    std::array<int32_t, kTileSize> rowPair, rowT2, rowW13, rowW13Fixed;
    std::array<int32_t, kTileSize> columnPair, columnT1, columnT2, columnW16;
  };
  std::array<std::array<int32_t, 256>, 4> shapes;
  std::array<Octave, 6> octave;
  // Each channel as a function of the accumulator's low eight bits.
  std::array<std::array<int32_t, 256>, 3> channel;
};

// Reads the current bank and table.
void PrepareTilePlan(TilePlan& plan);

// Fills program.tileTable from the plan, equal to TileTexel(r, c) for every texel, in every kernel; draws
// nothing (the caller makes the tile's Random(0) draws) and leaves the spare bytes alone.
void FillTile(const TilePlan& plan, toolkit::Kernel kernel = toolkit::ChosenKernel());

// The forms behind FillTile: tile_rows.cpp, and tile_rows_lanes.cpp for every compiled target.
void FillTilePortable(const TilePlan& plan);
void FillTileVector(const TilePlan& plan, toolkit::Kernel kernel);

}  // namespace tilegen
