#include "tilegen/tile_rows.h"

#include <gtest/gtest.h>

#include "tests/support/every_kernel.h"
#include "tilegen/tile_synthesis.h"
#include "toolkit/random.h"

namespace {

class TileRows : public testing_support::EveryKernel {};

// The tile forms hoist terms out of the texel loop; they must agree with the texel function everywhere, also on
// banks whose 16-bit reductions really wrap (seed 2) and on the extreme banks.
TEST_P(TileRows, AgreeWithTheTexelFunction) {
  toolkit::BuildWaveTables(tilegen::Program().waveTable);
  static tilegen::TilePlan plan;
  struct Bank {
    const char* name;
    uint32_t seed;  // 0: every entry is the fill value
    int16_t fill;
  };
  const Bank banks[] = {{"seed 2", 2, 0},        {"seed 7", 7, 0},         {"seed 99", 99, 0},
                        {"seed 31337", 31337, 0}, {"all -128", 0, -128}, {"all 127", 0, 127}};
  for (const Bank& bank : banks) {
    tilegen::Program().paramBank = {};
    if (bank.seed != 0) {
      toolkit::State().randomSeed = bank.seed;
      toolkit::NewParams(tilegen::Program().paramBank);  // the first set of a run, as BankFromSeed draws it
    } else {
      for (int i = 0; i < 128; ++i) tilegen::Program().paramBank[i] = bank.fill;
    }
    tilegen::PrepareTilePlan(plan);
    tilegen::Program().tileTable = {};
    tilegen::FillTile(plan, kernel());
    for (int r = 0; r < tilegen::kTileSize; ++r) {
      for (int c = 0; c < tilegen::kTileSize; ++c) {
        ASSERT_EQ(tilegen::Program().tileTable.at(r, c), tilegen::TileTexel(r, c)) << bank.name << " at " << r << "," << c;
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(TileRows);

}  // namespace
