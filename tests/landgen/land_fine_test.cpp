#include "landgen/land_fine.h"

#include <gtest/gtest.h>

#include <vector>

#include "landgen/land_synthesis.h"
#include "landgen/land_tables.h"
#include "tests/landgen/land_banks.h"

namespace {

auto& colourState = landgen::program.colourState;

// Row y as the design's functions give it in a picture drawn from the bottom up, by profile position.
void ReferenceRow(int32_t y, uint8_t* rgb) {
  colourState.row = 400;
  landgen::RowSetup();  // rows 321..399 keep the weights of row 400
  colourState.row = y;
  landgen::RowSetup();
  for (int32_t x = 0; x < landgen::kPictureWidth; ++x, rgb += 3) {
    landgen::PixelColour(x);
    landgen::ReflectPixel(x);
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(colourState.pixelRgb[c]);
    colourState.planeX += colourState.fieldV;
  }
}

// Every kept fine row K y against design row y at every K-th pixel: the rows where the colour rules change, and
// every rowStep-th row shifted by bank.
void CompareAtTheGrid(int32_t scale, int32_t rowStep) {
  const int32_t edges[] = {0, 200, 201, 319, 320, 321, 340, 399, 400, 401, 442, 479};
  std::vector<uint8_t> expected(landgen::kPictureRowBytes), fine(3 * landgen::FineLandWidth(scale));
  for (int bank = 0; bank < kBanks; ++bank) {
    toolkit::BuildWaveTables(landgen::program.waveTable);
    FillBank(bank);
    const landgen::FineLandBank fineBank = landgen::MakeFineLandBank(landgen::program.paramBank, scale);
    std::vector<int32_t> rows(std::begin(edges), std::end(edges));
    for (int32_t y = bank; y < landgen::kPictureHeight; y += rowStep) rows.push_back(y);
    for (const int32_t y : rows) {
      ReferenceRow(y, expected.data());
      landgen::FineLandRow(fineBank, scale * y, fine.data());
      for (int32_t x = 0; x < landgen::kPictureWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
          ASSERT_EQ(fine[3 * scale * x + c], expected[3 * x + c])
              << "bank " << bank << ", scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(FineLand, AtScaleOneIsThePixelFunctionEverywhere) { CompareAtTheGrid(1, 1); }

TEST(FineLand, AtTheDesignGridIsThePixelFunction) {
  CompareAtTheGrid(2, 11);
  CompareAtTheGrid(3, 13);
  CompareAtTheGrid(4, 17);
  CompareAtTheGrid(16, 97);
}

// Between the design's pixels the ridges, the planes and the reflection are computed at the fine coordinates: the
// ridge lines move between profile positions, and the water mirrors at fine rows.
TEST(FineLand, BetweenTheGridIsRendered) {
  toolkit::BuildWaveTables(landgen::program.waveTable);
  FillBank(5);  // the bright water
  const int32_t scale = 4;
  const landgen::FineLandBank fine = landgen::MakeFineLandBank(landgen::program.paramBank, scale);
  int ridgeSteps = 0;
  for (int32_t x = 0; x + 1 < landgen::FineLandWidth(scale); ++x) {
    ridgeSteps += fine.ridgeEdges[8][x] != fine.ridgeEdges[8][x + 1];
  }
  EXPECT_GT(ridgeSteps, landgen::kPictureWidth);
  // Fine rows between the design's, in the water: not all equal to the row above.
  std::vector<uint8_t> above(3 * landgen::FineLandWidth(scale)), between(above.size());
  landgen::FineLandRow(fine, scale * 450, above.data());
  landgen::FineLandRow(fine, scale * 450 + 2, between.data());
  EXPECT_NE(above, between);
}

}  // namespace
