#include "landgen/land_fine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "landgen/land_synthesis.h"
#include "landgen/land_tables.h"
#include "tests/landgen/land_banks.h"
#include "tests/support/every_kernel.h"

namespace {

auto& colourState = landgen::Program().colourState;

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
    toolkit::BuildWaveTables(landgen::Program().waveTable);
    FillBank(bank);
    const landgen::FineLandBank fineBank = landgen::MakeFineLandBank(landgen::Program().paramBank, scale);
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
  toolkit::BuildWaveTables(landgen::Program().waveTable);
  FillBank(5);  // the bright water
  const int32_t scale = 4;
  const landgen::FineLandBank fine = landgen::MakeFineLandBank(landgen::Program().paramBank, scale);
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

// The fine rows where the colour rules change, for every scale: the grid rows named and the fine rows just after
// them and just before the next, a ridge's edge and the rows either side of it, and the water rows that mirror
// the discs, the tint change and that edge.
std::vector<int32_t> RowsWhereTheRulesChange(const landgen::FineLandBank& fine) {
  const int32_t K = fine.scale, height = landgen::FineLandHeight(K);
  // 156: disc A's row sine at its peak; 256: disc B's; 340: the horizon; 472 and 432 mirror 256 and 336.
  const int32_t named[] = {0,   155, 156, 200, 201, 256, 300, 319, 320, 321, 339, 340, 341,
                           399, 400, 401, 420, 432, 440, 441, 460, 472, 479};
  std::vector<int32_t> rows;
  for (const int32_t y : named) {
    for (const int32_t within : {0, 1, K - 1}) rows.push_back(K * y + within);
  }
  const int32_t width = landgen::FineLandWidth(K);
  for (const int32_t layer : {0, 4, 8}) {
    const int32_t edge = fine.ridgeEdges[layer][width / 3];
    for (const int32_t y : {edge - 1, edge, edge + 1}) {
      rows.push_back(y);
      rows.push_back(K * landgen::kWaterLine + (K * landgen::kWaterLine - y) / 2);  // the row that mirrors it
    }
  }
  rows.push_back(*std::min_element(fine.plan.ridgeTop.begin(), fine.plan.ridgeTop.end()) + 1);
  std::erase_if(rows, [height](int32_t y) { return y < 0 || y >= height; });
  return rows;
}

void ExpectRowIsThePixelFunction(const landgen::FineLandBank& fine, int32_t y, const std::vector<uint8_t>& row,
                                 int bank) {
  for (int32_t x = 0; x < landgen::FineLandWidth(fine.scale); ++x) {
    const std::array<uint8_t, 3> pixel = landgen::FineLandPixel(fine, x, y);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(row[3 * x + c], pixel[c]) << "bank " << bank << ", scale " << fine.scale << " at " << x << "," << y;
    }
  }
}

class FineLandRows : public testing_support::EveryKernel {};

// Every form of the rows is the fine pixel function at every pixel of whole rows, at scales that are powers of two
// and one that is not.
TEST_P(FineLandRows, AreThePixelFunctionAtEveryPixel) {
  for (const int32_t scale : {1, 2, 3, 4, 16}) {
    for (int bank = 0; bank < kBanks; ++bank) {
      toolkit::BuildWaveTables(landgen::Program().waveTable);
      FillBank(bank);
      const landgen::FineLandBank fine = landgen::MakeFineLandBank(landgen::Program().paramBank, scale);
      std::vector<uint8_t> row(3 * landgen::FineLandWidth(scale));
      for (const int32_t y : RowsWhereTheRulesChange(fine)) {
        landgen::FineLandRow(fine, y, row.data(), kernel());
        ExpectRowIsThePixelFunction(fine, y, row, bank);
      }
    }
  }
}

// A bank kept reads nothing of the program, nor of the bank it was copied from: with the program's table and bank
// cleared and the original gone, a copy's rows are still the pixel function's.
TEST_P(FineLandRows, ReadOnlyTheirBank) {
  toolkit::BuildWaveTables(landgen::Program().waveTable);
  FillBank(5);
  auto made = std::make_unique<landgen::FineLandBank>(landgen::MakeFineLandBank(landgen::Program().paramBank, 4));
  const landgen::FineLandBank copy = *made;
  made.reset();
  landgen::Program() = {};
  std::vector<uint8_t> row(3 * landgen::FineLandWidth(copy.scale));
  for (const int32_t y : {4 * 156 + 1, 4 * 300 + 2, 4 * 440 + 3, 4 * 472}) {
    landgen::FineLandRow(copy, y, row.data(), kernel());
    ExpectRowIsThePixelFunction(copy, y, row, 5);
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(FineLandRows);

}  // namespace
