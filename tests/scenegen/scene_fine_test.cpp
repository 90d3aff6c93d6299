#include "scenegen/scene_fine.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "scenegen/horizon_profile.h"
#include "scenegen/scene_synthesis.h"
#include "scenegen/scene_tables.h"
#include "tests/scenegen/reference_row.h"
#include "toolkit/random.h"

namespace {

using namespace scenegen;

struct Case {
  uint32_t seed;
  int sets;        // NewParams calls before the picture
  bool brightSky;  // tint bytes that push the sky past 255, so the clamp works
};
const Case kCases[] = {{1, 1, false}, {77, 2, false}, {4242, 3, true}, {0xFFFFFFFF, 2, true}};

// A picture drawn top-down as the run loop draws it, design row by design row, beside its fine rows at a scale:
// each kept fine row K y is compared with design row y at every K-th pixel. Row 320's new parameter set and the
// band colour of row 250 come from the design's own rows.
void CompareAtTheGrid(const Case& c, int32_t scale, int32_t rowStep) {
  toolkit::BuildWaveTables(program.waveTable);
  program.paramBank = {};
  program.scene = {};
  toolkit::randomSeed = c.seed;
  for (int i = 0; i < c.sets; ++i) toolkit::NewParams(program.paramBank);
  if (c.brightSky) {
    program.paramBank[20] = 255;
    program.paramBank[21] = 0;
    program.paramBank[22] = -1;
  }
  BuildHorizonProfile();
  const FineSceneBank sky = MakeFineSceneBank(program.paramBank, scale);
  const FineHorizonProfile profile = BuildFineHorizonProfile(sky);
  FineSceneBank ground;
  program.scene.GroundBase = {static_cast<int32_t>(c.seed % 255), 254, 7};
  program.scene.BandColour = {66, 0, 33};
  std::vector<uint8_t> expected(kPictureRowBytes), fine(3 * FineSceneWidth(scale));
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    BeginSceneRow(y);
    if (y == kHorizonRow) ground = MakeFineSceneBank(program.paramBank, scale);
    ReferenceRow(y, expected.data());
    if (y % rowStep != 0 && y != 249 && y != 250 && y != 319 && y != 320 && y != 321) continue;
    const FineSceneRowInputs inputs{scale * y, program.scene.BandColour, program.scene.GroundBase, &profile};
    FineSceneRow(y < kHorizonRow ? sky : ground, inputs, fine.data());
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      ASSERT_TRUE(std::memcmp(&expected[3 * x], &fine[3 * scale * x], 3) == 0)
          << "seed " << c.seed << ", scale " << scale << " at " << x << "," << y;
    }
  }
}

TEST(FineScene, AtScaleOneIsThePixelFunctionEverywhere) {
  for (const Case& c : kCases) CompareAtTheGrid(c, 1, 1);
}

TEST(FineScene, AtTheDesignGridIsThePixelFunction) {
  for (const int32_t scale : {2, 3, 4}) {
    for (const Case& c : kCases) CompareAtTheGrid(c, scale, 3);
  }
  for (const Case& c : kCases) CompareAtTheGrid(c, 16, 23);
}

// The fine rows are the fine pixel function, between the design's rows and columns too, and the outline and the
// planes are computed there, not repeated.
TEST(FineScene, RowsAreThePixelFunctionBetweenTheGrid) {
  toolkit::BuildWaveTables(program.waveTable);
  program.paramBank = {};
  toolkit::randomSeed = 77;
  toolkit::NewParams(program.paramBank);
  const int32_t scale = 4;
  const FineSceneBank bank = MakeFineSceneBank(program.paramBank, scale);
  const FineHorizonProfile profile = BuildFineHorizonProfile(bank);
  std::vector<uint8_t> fine(3 * FineSceneWidth(scale));
  for (const int32_t y : {1, 2 * 4 + 3, 250 * 4 + 1, 319 * 4 + 2, 320 * 4 + 1, 321 * 4 + 3, 479 * 4 + 3}) {
    const FineSceneRowInputs inputs{y, {66, 0, 33}, {12, 254, 7}, &profile};
    FineSceneRow(bank, inputs, fine.data());
    for (int32_t x = 0; x < FineSceneWidth(scale); x += 3) {
      const Rgb pixel = FineScenePixel(bank, inputs, x);
      ASSERT_TRUE(fine[3 * x] == pixel.red && fine[3 * x + 1] == pixel.green && fine[3 * x + 2] == pixel.blue)
          << "at " << x << "," << y;
    }
  }
  int profileSteps = 0;
  for (int32_t x = 0; x + 1 < FineSceneWidth(scale); ++x) profileSteps += profile[x] != profile[x + 1];
  EXPECT_GT(profileSteps, kPictureWidth);  // the outline moves between the design's columns too
  // The planes recede between the design's rows: the sky's depth grows toward the horizon, the ground's falls
  // away from it.
  EXPECT_LT(FineDepth(scale, scale * 100), FineDepth(scale, scale * 100 + 1));
  EXPECT_LT(FineDepth(scale, scale * 100 + 1), FineDepth(scale, scale * 101));
  EXPECT_GT(FineDepth(scale, scale * 400), FineDepth(scale, scale * 400 + 1));
  EXPECT_GT(FineDepth(scale, scale * 400 + 1), FineDepth(scale, scale * 401));
}


// A pass recorded as it is set up gives the design's rows at the grid, drawn top-down as the screen is or
// bottom-up as the save is: row 320's new set then falls to the sky, and row 250 captures another band.
TEST(FineScenePass, RecordsEachRowsBankAndBandInEitherOrder) {
  for (const int32_t step : {1, -1}) {
    for (const int32_t scale : {1, 3, 4}) {
      toolkit::BuildWaveTables(program.waveTable);
      program.paramBank = {};
      program.scene = {};
      toolkit::randomSeed = 4242;
      toolkit::NewParams(program.paramBank);
      toolkit::NewParams(program.paramBank);
      BuildHorizonProfile();
      program.scene.GroundBase = {200, 120, 60};
      program.scene.BandColour = {66, 0, 33};
      FineScenePass pass(scale, program.paramBank, program.scene.GroundBase);
      std::vector<std::vector<uint8_t>> expected(kPictureHeight, std::vector<uint8_t>(kPictureRowBytes));
      for (int32_t y = step > 0 ? 0 : kPictureHeight - 1; y >= 0 && y < kPictureHeight; y += step) {
        BeginSceneRow(y);
        pass.RecordRow(y);
        ReferenceRow(y, expected[y].data());
      }
      std::vector<uint8_t> fine(3 * FineSceneWidth(scale));
      for (int32_t y = 0; y < kPictureHeight; y += y < 240 || y > 330 ? 13 : 1) {
        pass.Row(scale * y, fine.data());
        for (int32_t x = 0; x < kPictureWidth; ++x) {
          ASSERT_TRUE(std::memcmp(&expected[y][3 * x], &fine[3 * scale * x], 3) == 0)
              << "step " << step << ", scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
