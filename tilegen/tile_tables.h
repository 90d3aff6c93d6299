#pragma once
// Everything tilegen keeps from one step to the next: its tables, the tile among them, in one record with one
// instance, so that a run starts from a new one and nothing can be left over from the last.

#include <array>
#include <cstdint>

#include "toolkit/run.h"
#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace tilegen {

// A tile is 64 texels square, and so is its file, which holds it bottom row first.
inline constexpr int kTileSize = 64;
// Its file: the prefix and five random letters.
inline constexpr char kPicturePrefix[] = "sma";
inline constexpr int kPictureLetters = 5;
// The screen that shows it twice, a view on each half.
inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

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

struct ProgramState {
  toolkit::TileWaveTable waveTable;
  // 16-bit entries, -128..127: 0..127 live, 128..255 the previous set.
  toolkit::TileParamBank paramBank;
  TileTable tileTable;
};

// The record of the run on this thread (see toolkit::Run).
inline ProgramState& Program() { return toolkit::CurrentRun().Part<ProgramState>(); }

// Phases need no reduction: the look-up keeps only their low eight bits.
inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(Program().waveTable, shape, phase); }

}  // namespace tilegen
