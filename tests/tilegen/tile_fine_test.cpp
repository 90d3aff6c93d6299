#include "tilegen/tile_fine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tilegen/tile_synthesis.h"
#include "toolkit/random.h"

namespace {

using tilegen::FineTileSize;
using tilegen::kTileSize;
using tilegen::Program;
using tilegen::Texel;

// Banks as a run's first draw makes them (seed 2's 16-bit reductions really wrap) and the extreme banks.
struct Bank {
  const char* name;
  uint32_t seed;  // 0: every entry is the fill value
  int16_t fill;
};
const Bank kBanks[] = {{"seed 2", 2, 0},         {"seed 7", 7, 0},      {"seed 99", 99, 0},
                       {"seed 31337", 31337, 0}, {"all -128", 0, -128}, {"all 127", 0, 127}};

void SetBank(const Bank& bank) {
  toolkit::BuildWaveTables(Program().waveTable);
  Program().paramBank = {};
  if (bank.seed != 0) {
    toolkit::State().randomSeed = bank.seed;
    toolkit::NewParams(Program().paramBank);
  } else {
    for (int i = 0; i < 128; ++i) Program().paramBank[i] = bank.fill;
  }
}

// The whole fine tile, row-major, red, green, blue.
std::vector<uint8_t> FineTile(int32_t scale) {
  auto plan = std::make_unique<tilegen::FineTilePlan>();
  tilegen::PrepareFineTilePlan(*plan, scale);
  const int32_t size = FineTileSize(scale);
  std::vector<uint8_t> rgb(static_cast<std::size_t>(3 * size * size));
  for (int32_t r = 0; r < size; ++r) tilegen::FineTileRow(*plan, r, &rgb[3 * r * size]);
  return rgb;
}

TEST(FineTileTexel, AtScaleOneIsTheTexelFunction) {
  for (const Bank& bank : kBanks) {
    SetBank(bank);
    const toolkit::FineTileWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, 1);
    for (int r = 0; r < kTileSize; ++r) {
      for (int c = 0; c < kTileSize; ++c) {
        ASSERT_EQ(tilegen::FineTileTexel(waves, r, c), tilegen::TileTexel(r, c)) << bank.name << " at " << r << "," << c;
      }
    }
  }
}

TEST(FineTileTexel, AtTheDesignGridIsTheTexelFunction) {
  for (const int32_t scale : {2, 3, 4, 16}) {
    for (const Bank& bank : kBanks) {
      SetBank(bank);
      const toolkit::FineTileWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, scale);
      for (int r = 0; r < kTileSize; ++r) {
        for (int c = 0; c < kTileSize; ++c) {
          ASSERT_EQ(tilegen::FineTileTexel(waves, scale * r, scale * c), tilegen::TileTexel(r, c))
              << bank.name << ", scale " << scale << " at " << r << "," << c;
        }
      }
    }
  }
}

// The fine rows are the fine function at every texel, and so the tile's at its grid.
TEST(FineTileRows, AgreeWithTheFineTexelFunction) {
  for (const int32_t scale : {1, 2, 3, 4, 16}) {
    for (const Bank& bank : kBanks) {
      SetBank(bank);
      auto plan = std::make_unique<tilegen::FineTilePlan>();
      tilegen::PrepareFineTilePlan(*plan, scale);
      const int32_t size = FineTileSize(scale);
      std::vector<uint8_t> rgb(static_cast<std::size_t>(3 * size));
      for (int32_t r = 0; r < size; r += scale == 16 ? 13 : 1) {
        tilegen::FineTileRow(*plan, r, rgb.data());
        for (int32_t c = 0; c < size; ++c) {
          const Texel texel = tilegen::FineTileTexel(plan->waves, r, c);
          ASSERT_TRUE(rgb[3 * c] == texel.red && rgb[3 * c + 1] == texel.green && rgb[3 * c + 2] == texel.blue)
              << bank.name << ", scale " << scale << " at " << r << "," << c;
        }
      }
    }
  }
}

// Every look-up repeats after 64 K texels along a row or a column, so the texel past either edge is the one at
// the other, exactly.
TEST(FineTileTexel, RepeatsAfterTheFineTileSize) {
  for (const int32_t scale : {3, 4, 16}) {
    SetBank(kBanks[0]);
    const toolkit::FineTileWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, scale);
    const int32_t size = FineTileSize(scale);
    for (int32_t i = 0; i < size; i += 5) {
      for (const int32_t j : {0, 1, scale / 2, size - 1}) {
        const Texel texel = tilegen::FineTileTexel(waves, i, j);
        ASSERT_EQ(tilegen::FineTileTexel(waves, i, j + size), texel) << scale << ": " << i << "," << j;
        ASSERT_EQ(tilegen::FineTileTexel(waves, i + size, j), texel) << scale << ": " << i << "," << j;
        ASSERT_EQ(tilegen::FineTileTexel(waves, i - size, j - 2 * size), texel) << scale << ": " << i << "," << j;
      }
    }
  }
}

// Laid side by side, the fine tiles show no seam: the mean step across the wrap edges, from the last column to the
// first and from the last row to the first, is no larger than across the most changing pair of neighbouring
// columns or rows inside the tile.
TEST(FineTile, IsSeamlessAcrossItsWrapEdges) {
  for (const int32_t scale : {4, 16}) {
    for (const Bank& bank : kBanks) {
      if (bank.seed == 0) continue;  // a constant bank draws stripes whose steps are all alike
      SetBank(bank);
      const std::vector<uint8_t> rgb = FineTile(scale);
      const int32_t size = FineTileSize(scale);
      auto texel = [&](int32_t r, int32_t c) { return &rgb[3 * (r * size + c)]; };
      auto step = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      };
      // Mean steps between column c and the next (wrapping), and between row r and the next.
      std::vector<double> columnSteps(size), rowSteps(size);
      for (int32_t i = 0; i < size; ++i) {
        const int32_t next = (i + 1) % size;
        for (int32_t j = 0; j < size; ++j) {
          columnSteps[i] += step(texel(j, i), texel(j, next));
          rowSteps[i] += step(texel(i, j), texel(next, j));
        }
      }
      const double insideColumns = *std::max_element(columnSteps.begin(), columnSteps.end() - 1);
      const double insideRows = *std::max_element(rowSteps.begin(), rowSteps.end() - 1);
      EXPECT_LE(columnSteps.back(), insideColumns) << bank.name << ", scale " << scale;
      EXPECT_LE(rowSteps.back(), insideRows) << bank.name << ", scale " << scale;
      // And the fine tile is finer: its neighbours step less, on the mean, than the tile's own.
      double tileSteps = 0, fineSteps = 0;
      for (int32_t r = 0; r < kTileSize; ++r) {
        for (int32_t c = 0; c < kTileSize; ++c) {
          const Texel a = tilegen::TileTexel(r, c), b = tilegen::TileTexel(r, (c + 1) % kTileSize);
          tileSteps += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
        }
      }
      for (const double columnStep : columnSteps) fineSteps += columnStep;
      EXPECT_LT(fineSteps / (size * size), tileSteps / (kTileSize * kTileSize)) << bank.name << ", scale " << scale;
    }
  }
}

}  // namespace
