/*
 * Checks the two halves of the ridge code: the computation that turns the parameter bank into a
 * row for each layer and profile position, and the lookup that tells how many layers cover a pixel
 * and in which colour. Tests of the first half fill the bank and then call ComputeRidges, which
 * rewrites the shared table. Tests of the lookup write the table by hand, so they do not depend on
 * the wave tables or the bank.
 */
#include "landgen/ridge_table.h"

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "landgen/land_tables.h"
#include "toolkit/random.h"

namespace landgen {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// RidgeColour; without it a failed comparison would not print the three channels by name lookup
// here.
static void PrintTo(const RidgeColour& colour, std::ostream* out) {
  *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}
}  // namespace landgen

namespace {

using landgen::ComputeRidges;
using landgen::CoverageAt;
using landgen::LayerColour;
auto& paramBank = landgen::Program().paramBank;
using landgen::RidgeColour;
auto& ridgeTable = landgen::Program().ridgeTable;

// Every live entry different and none symmetric: P[n] = ((37 n) and 1023) - 512.
void FillCheckBank() {
  // 37 is odd, so the products stay distinct modulo 1024: P[0] is -512, P[1] is -475, and P[28]
  // wraps to 12 - 512 = -500.
  for (int n = 0; n < 128; ++n) paramBank[n] = static_cast<int16_t>(((37 * n) & 1023) - 512);
}

class RidgeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(landgen::Program().waveTable);
    paramBank = {};
    ridgeTable = {};
  }
};

TEST_F(RidgeTableTest, CheckBankGivesTheKnownRows) {
  FillCheckBank();
  ComputeRidges();
  struct Case {
    int layer, x, row;
  };
  const Case cases[] = {
      {0, 0, 300}, {0, 639, 301}, {3, 100, 324}, {4, 320, 309}, {7, 500, 307}, {8, 0, 292}, {8, 639, 332},
  };
  for (const Case& c : cases) EXPECT_EQ(ridgeTable[c.layer][c.x], c.row) << "layer " << c.layer << " x " << c.x;
}

TEST_F(RidgeTableTest, EveryLayerStaysWithinItsBounds) {
  struct Bounds {
    int lowest, highest;
  };
  // Both limits are allowed rows. The range widens with each nearer layer, from 25 rows for layer
  // 0 to 229 for layer 8. No lower limit reaches row 200, but from layer 6 on a ridge may sink
  // past row 400, where CoverageAt reports nothing.
  constexpr Bounds kBounds[] = {{290, 315}, {281, 331}, {272, 347}, {262, 364}, {253, 380},
                                {244, 396}, {234, 412}, {225, 429}, {216, 445}};
  auto expectInBounds = [&](const std::string& bank) {
    ComputeRidges();
    for (int layer = 0; layer < 9; ++layer) {
      const auto [lowest, highest] = std::minmax_element(ridgeTable[layer].begin(), ridgeTable[layer].end());
      EXPECT_GE(*lowest, kBounds[layer].lowest) << bank << ", layer " << layer;
      EXPECT_LE(*highest, kBounds[layer].highest) << bank << ", layer " << layer;
    }
  };
  // Banks as the program draws them, then the extreme ones.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    toolkit::State().randomSeed = seed;
    toolkit::NewParams(paramBank);
    expectInBounds("seed " + std::to_string(seed));
  }
  // -512 and 511 are the ends of the check bank's range; -1 leaves a remainder of -1 for every
  // divisor above 1.
  for (int16_t value : {-512, 511, -1}) {
    for (int n = 0; n < 128; ++n) paramBank[n] = value;
    expectInBounds("all " + std::to_string(value));
  }
}

TEST_F(RidgeTableTest, ZeroMultipliersFlattenTheFarthestLayer) {
  // -1 mod 9 is -1 (the sign of the dividend), so every multiplier of layer 0 is 0 and its phases are constant.
  FillCheckBank();
  for (int n = 10; n <= 18; ++n) paramBank[n] = -1;
  ComputeRidges();
  auto flat = [](const auto& layer) {
    return std::all_of(layer.begin(), layer.end(), [&](int16_t row) { return row == layer[0]; });
  };
  EXPECT_TRUE(flat(ridgeTable[0]));
  // Layer 1 must still vary, or a computation that flattened everything would pass.
  EXPECT_FALSE(flat(ridgeTable[1]));
}

TEST_F(RidgeTableTest, FarthestLayerIgnoresItsDivisorEntries) {
  // Any value mod 1 is 0, so layer 0 always divides by 9; the nearer layers read entries 20..28 in other roles.
  FillCheckBank();
  ComputeRidges();
  // Plain auto drops the reference and copies the table, so the second ComputeRidges cannot
  // overwrite the values to compare with.
  const auto before = ridgeTable;
  for (int n = 20; n <= 28; ++n) paramBank[n] = static_cast<int16_t>(paramBank[n] + 5);
  ComputeRidges();
  EXPECT_EQ(ridgeTable[0], before[0]);
  for (int layer = 1; layer < 4; ++layer) EXPECT_NE(ridgeTable[layer], before[layer]) << "layer " << layer;
}

TEST(RidgeColours, FadeFromLightAndWarmToBlack) {
  // From one layer to the next red falls by 23 or 24, green by 16 or 17 and blue by 6 or 7, so the
  // exact values also pin down the rounding.
  constexpr RidgeColour kColours[] = {{185, 130, 50}, {162, 114, 44}, {139, 98, 38}, {115, 81, 31}, {92, 65, 25},
                                      {69, 49, 19},   {46, 32, 12},   {23, 16, 6},   {0, 0, 0}};
  for (int layer = 0; layer < 9; ++layer) EXPECT_EQ(LayerColour(layer), kColours[layer]) << "layer " << layer;
}

TEST_F(RidgeTableTest, NearestLayerAboveTheRowColoursThePixel) {
  // 479 is the picture's last row and only a smaller entry covers, so untouched entries cover
  // nothing.
  for (auto& layer : ridgeTable) layer.fill(479);
  ridgeTable[0][5] = 320;
  ridgeTable[2][5] = 300;
  ridgeTable[6][5] = 350;
  struct Case {
    int x, row, layers, nearest;
  };
  // At row 351 the entries 320, 300 and 350 all lie above, which makes three layers, and the
  // highest index, 6, gives the colour.
  const Case cases[] = {
      {5, 300, 0, -1},  // an entry equal to the row does not cover
      {5, 301, 1, 2},   // one less does
      {5, 321, 2, 2},   // layers 0 and 2: the nearer one shows
      {5, 351, 3, 6},
      {6, 351, 0, -1},  // other positions are not touched
  };
  for (const Case& c : cases) {
    const auto coverage = CoverageAt(c.x, c.row);
    EXPECT_EQ(coverage.layers, c.layers) << "x " << c.x << " row " << c.row;
    // A nearest of -1 means no layer covers the pixel, so the colour is left unchecked.
    if (c.nearest >= 0) {
      EXPECT_EQ(coverage.colour, LayerColour(c.nearest)) << "x " << c.x << " row " << c.row;
    }
  }
}

TEST_F(RidgeTableTest, OnlyRowsStrictlyBetween200And400AreCovered) {
  // -1 is above every row, so all nine layers would cover everywhere and only the row limits can
  // bring the count to 0.
  for (auto& layer : ridgeTable) layer.fill(-1);
  struct Case {
    int row, layers;
  };
  for (const Case c : {Case{0, 0}, {200, 0}, {201, 9}, {399, 9}, {400, 0}, {479, 0}}) {
    const auto coverage = CoverageAt(320, c.row);
    EXPECT_EQ(coverage.layers, c.layers) << "row " << c.row;
    if (c.layers > 0) {
      EXPECT_EQ(coverage.colour, LayerColour(8)) << "row " << c.row;
    }
  }
}

}  // namespace
