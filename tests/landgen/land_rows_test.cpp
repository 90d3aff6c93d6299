#include "landgen/land_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "landgen/land_synthesis.h"
#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "tests/support/every_kernel.h"
#include "toolkit/random.h"

namespace {

auto& colourState = landgen::program.colourState;

// Drawn banks keep the water field below 500, so they never reflect. In this one the first six octaves have
// no remainders and build the field up as far as they can, and the seventh varies it along both coordinates,
// so that about a third of the water reflects: sky, discs and ridges.
constexpr int16_t kBrightWaterBank[128] = {
    -168, 344, 448, -194, -508, -424, 272, 248, 336, -149, -68, 67, -86, -316, 307, 275,
    -23, -448, -327, -136, -63, -511, 112, 501, -69, -427, -217, 504, 14, 424, -5, -44,
    -324, 117, 196, -368, -29, -227, -20, -387, 246, -54, -234, -347, 482, -444, 0, 198,
    0, 321, -23, -350, 276, -428, -113, -256, -289, -221, 268, -422, 350, 370, 15, -410,
    -316, 300, 340, 435, -230, 273, -86, 425, -404, -193, -349, -436, 272, -205, -289, -251,
    244, 84, -364, 25, 177, 68, 260, -436, -24, -486, -301, -197, 124, 45, -224, 308,
    236, -268, 349, 43, -222, 54, 96, -21, -337, -69, 222, 480, 477, 128, -114, -466,
    182, 379, -98, -432, 28, -219, 334, -53, 128, -84, 70, -221, 174, 261, -175, 331,
};

constexpr int kBanks = 6;

// Banks 0..3: n + 1 rounds of NewParams from zero; bank 4: the extremes of every entry, the largest remainders
// of both signs; bank 5: the bright water.
void FillBank(int n) {
  landgen::program.paramBank = {};
  toolkit::randomSeed = 2718 + n;
  for (int i = 0; i <= n; ++i) toolkit::NewParams(landgen::program.paramBank);
  for (int i = 0; i < 128; ++i) {
    if (n == 4) landgen::program.paramBank[i] = static_cast<int16_t>(i % 3 ? 511 : -512);
    if (n == 5) landgen::program.paramBank[i] = kBrightWaterBank[i];
  }
  landgen::ComputeRidges();
}

class LandRowsTest : public testing_support::EveryKernel {
 protected:
  void SetUp() override {
    EveryKernel::SetUp();
    toolkit::BuildWaveTables(landgen::program.waveTable);
  }
  static landgen::LandPlan plan;
};

landgen::LandPlan LandRowsTest::plan;

int32_t ReferenceField(int32_t u, int32_t v) {
  colourState.fieldU = u;
  colourState.fieldV = v;
  colourState.paramBase = 0;
  colourState.fieldValue = 0;
  landgen::OctaveField();
  return colourState.fieldValue;
}

TEST_P(LandRowsTest, FieldAgreesWithOctaveFieldAnywhere) {
  // Both signs, the plane's and the discs' ranges, and values whose products wrap.
  std::vector<int32_t> us = {0, 1, -1, 1023, 1024, -1024, 156, -156, 50000, -50000, 2147483647, -2147483647 - 1};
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
        colourState.planeX += colourState.fieldV;
      }
    }
  }
  EXPECT_GT(reflectedSky, 0) << "no reflection of the sky was checked";
  EXPECT_GT(reflectedDisc, 0) << "no reflection of a disc was checked";
}

INSTANTIATE_FOR_EVERY_KERNEL(LandRowsTest);

}  // namespace
