/*
 * Runs the span and row functions of the land code under each kernel and compares them, value for
 * value, with the functions that work out one pixel at a time. Those pass input and results
 * through the program's shared colour state, while the functions under test take a prepared plan.
 * For each bank the parameters are filled first and the plan prepared afterwards, so that both
 * sides answer for the same bank.
 */
#include "landgen/land_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "landgen/land_synthesis.h"
#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "tests/landgen/land_banks.h"
#include "tests/support/every_kernel.h"
#include "toolkit/random.h"

namespace {

auto& colourState = landgen::Program().colourState;

class LandRowsTest : public testing_support::EveryKernel {
 protected:
  void SetUp() override {
    EveryKernel::SetUp();
    toolkit::BuildWaveTables(landgen::Program().waveTable);
  }
  // The tests share this plan, so each must prepare it again after FillBank or it would compare
  // rows of an earlier bank.
  static landgen::LandPlan plan;
};

landgen::LandPlan LandRowsTest::plan;

int32_t ReferenceField(int32_t u, int32_t v) {
  colourState.fieldU = u;
  colourState.fieldV = v;
  // OctaveField leaves paramBase and fieldValue changed, so both go back to 0 before each call.
  colourState.paramBase = 0;
  colourState.fieldValue = 0;
  landgen::OctaveField();
  return colourState.fieldValue;
}

TEST_P(LandRowsTest, FieldAgreesWithOctaveFieldAnywhere) {
  // Both signs, the plane's and the discs' ranges, and values whose products wrap.
  std::vector<int32_t> us = {0, 1, -1, 1023, 1024, -1024, 156, -156, 50000, -50000, 2147483647, -2147483647 - 1};
  // With the 12 fixed values these make 41, an odd length, so a kernel that takes values in even
  // groups has some left over.
  for (int i = 0; i < 29; ++i) us.push_back(static_cast<int32_t>(toolkit::Random(65535)) - 32768);  // a ragged tail
  const int32_t vs[] = {0, 1, 117, 2716, 10000, 40000, -40000, 2147483647};
  std::vector<int32_t> field(us.size());
  for (int bank = 0; bank < kBanks; ++bank) {
    FillBank(bank);
    landgen::PrepareLandPlan(plan);
    for (int32_t v : vs) {
      landgen::LandFields(plan, v, us.data(), static_cast<int>(us.size()), field.data(), kernel());
      for (size_t i = 0; i < us.size(); ++i) {
        ASSERT_EQ(field[i], ReferenceField(us[i], v)) << "bank " << bank << " at " << us[i] << ", " << v;
      }
    }
  }
}

TEST_P(LandRowsTest, RowsAgreeWithPixelColourAndReflectPixel) {
  std::vector<uint8_t> rgb(landgen::kPictureRowBytes);
  // Every seventh row, shifted by bank, and always the rows where the colour rules change.
  const int32_t edges[] = {0, 156, 200, 201, 256, 315, 316, 319, 320, 321, 399, 400, 401, 442, 479};
  int reflectedSky = 0, reflectedDisc = 0;
  for (int bank = 0; bank < kBanks; ++bank) {
    FillBank(bank);
    landgen::PrepareLandPlan(plan);
    std::vector<int32_t> rows(std::begin(edges), std::end(edges));
    for (int32_t y = bank; y < landgen::kPictureHeight; y += 7) rows.push_back(y);
    for (int32_t y : rows) {
      landgen::LandRow(plan, y, rgb.data(), kernel());
      colourState.row = 400;
      landgen::RowSetup();  // drawn from the bottom up, rows 321..399 keep the weights of row 400
      colourState.row = y;
      landgen::RowSetup();
      for (int32_t x = 0; x < landgen::kPictureWidth; ++x) {
        landgen::PixelColour(x);
        // Read before ReflectPixel, which can replace the pixel's results with those of the
        // mirrored row. A field of 501 reflects, 500 does not.
        const bool reflects = y > 400 && colourState.fieldValue > 500;
        landgen::ReflectPixel(x);
        const auto& pixel = colourState.pixelRgb;
        for (int c = 0; c < 3; ++c) {
          ASSERT_EQ(rgb[3 * x + c], static_cast<uint8_t>(pixel[c])) << "bank " << bank << " at " << x << "," << y;
        }
        if (reflects && colourState.layerHits == -1) {
          ++reflectedSky;
          if (colourState.discShift != 0) ++reflectedDisc;
        }
        // RowSetup starts planeX at fieldV * -320; at row 479, where fieldV is 125, it runs from
        // -40000 and reaches 0 at x = 320.
        colourState.planeX += colourState.fieldV;
      }
    }
  }
  EXPECT_GT(reflectedSky, 0) << "no reflection of the sky was checked";
  EXPECT_GT(reflectedDisc, 0) << "no reflection of a disc was checked";
}

INSTANTIATE_FOR_EVERY_KERNEL(LandRowsTest);

}  // namespace
