#include "scenegen/scene_fine.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenegen/horizon_profile.h"
#include "scenegen/scene_synthesis.h"
#include "scenegen/scene_tables.h"
#include "tests/scenegen/reference_row.h"
#include "tests/support/every_kernel.h"
#include "tests/support/parallel_for.h"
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
  toolkit::BuildWaveTables(Program().waveTable);
  Program().paramBank = {};
  Program().scene = {};
  toolkit::State().randomSeed = c.seed;
  for (int i = 0; i < c.sets; ++i) toolkit::NewParams(Program().paramBank);
  if (c.brightSky) {
    Program().paramBank[20] = 255;
    Program().paramBank[21] = 0;
    Program().paramBank[22] = -1;
  }
  BuildHorizonProfile();
  const FineSceneBank sky = MakeFineSceneBank(Program().paramBank, scale);
  const FineHorizonProfile profile = BuildFineHorizonProfile(sky);
  FineSceneBank ground;
  Program().scene.GroundBase = {static_cast<int32_t>(c.seed % 255), 254, 7};
  Program().scene.BandColour = {66, 0, 33};
  std::vector<uint8_t> expected(kPictureRowBytes), fine(3 * FineSceneWidth(scale));
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    BeginSceneRow(y);
    if (y == kHorizonRow) ground = MakeFineSceneBank(Program().paramBank, scale);
    ReferenceRow(y, expected.data());
    if (y % rowStep != 0 && y != 249 && y != 250 && y != 319 && y != 320 && y != 321) continue;
    const FineSceneRowInputs inputs{scale * y, Program().scene.BandColour, Program().scene.GroundBase, &profile};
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
  toolkit::BuildWaveTables(Program().waveTable);
  Program().paramBank = {};
  toolkit::State().randomSeed = 77;
  toolkit::NewParams(Program().paramBank);
  const int32_t scale = 4;
  const FineSceneBank bank = MakeFineSceneBank(Program().paramBank, scale);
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
      toolkit::BuildWaveTables(Program().waveTable);
      Program().paramBank = {};
      Program().scene = {};
      toolkit::State().randomSeed = 4242;
      toolkit::NewParams(Program().paramBank);
      toolkit::NewParams(Program().paramBank);
      BuildHorizonProfile();
      Program().scene.GroundBase = {200, 120, 60};
      Program().scene.BandColour = {66, 0, 33};
      FineScenePass pass(scale, Program().paramBank, Program().scene.GroundBase);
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

TEST(FineScenePass, RejectsRowsOutsideTheFinePicture) {
  toolkit::BuildWaveTables(Program().waveTable);
  Program().paramBank = {};
  Program().scene = {};
  toolkit::State().randomSeed = 77;
  toolkit::NewParams(Program().paramBank);
  BuildHorizonProfile();
  const int32_t scale = 3;
  FineScenePass pass(scale, Program().paramBank, Program().scene.GroundBase);
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    BeginSceneRow(y);
    pass.RecordRow(y);
  }
  std::vector<uint8_t> fine(3 * FineSceneWidth(scale));
  pass.Row(0, fine.data());
  pass.Row(FineSceneHeight(scale) - 1, fine.data());
  // Row -1 would truncate to design row 0.
  for (const int32_t y : {-1, -2, FineSceneHeight(scale)}) {
    EXPECT_THROW(pass.Row(y, fine.data()), std::out_of_range) << y;
  }
}

// A pass's banks are planned by their first fine rows, which the workers may ask for all at once: a fresh pass's
// rows computed on every thread at once are those of the same pass computed one by one.
TEST(FineScenePass, PlansItsBanksOnceWhenManyRowsAskAtOnce) {
  toolkit::BuildWaveTables(Program().waveTable);
  const int32_t scale = 2;
  auto record = [scale] {
    Program().paramBank = {};
    Program().scene = {};
    toolkit::State().randomSeed = 4242;
    toolkit::NewParams(Program().paramBank);
    BuildHorizonProfile();
    auto pass = std::make_unique<FineScenePass>(scale, Program().paramBank, Program().scene.GroundBase);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
      BeginSceneRow(y);
      pass->RecordRow(y);
    }
    return pass;
  };
  const auto together = record();
  const auto oneByOne = record();
  const int32_t rowBytes = 3 * FineSceneWidth(scale);
  std::vector<uint8_t> rows(static_cast<std::size_t>(rowBytes) * FineSceneHeight(scale)), row(rowBytes);
  testing_support::ParallelFor(FineSceneHeight(scale), [&](int y) { together->Row(y, &rows[y * rowBytes]); });
  for (int32_t y = 0; y < FineSceneHeight(scale); ++y) {
    oneByOne->Row(y, row.data());
    ASSERT_TRUE(std::memcmp(row.data(), &rows[y * rowBytes], rowBytes) == 0) << "row " << y;
  }
}

// The fast forms of the fine rows, each the fine pixel function at every pixel of whole rows.
class FineSceneRows : public testing_support::EveryKernel {
 protected:
  void SetUp() override {
    EveryKernel::SetUp();
    toolkit::BuildWaveTables(Program().waveTable);
    Program().paramBank = {};
    Program().scene = {};
  }
};

const int32_t kScales[] = {1, 2, 3, 4, 16};

::testing::AssertionResult IsThePixelFunction(const FineSceneBank& bank, const FineSceneRowInputs& inputs,
                                              const std::vector<uint8_t>& rgb) {
  for (int32_t x = 0; x < FineSceneWidth(bank.scale); ++x) {
    const Rgb pixel = FineScenePixel(bank, inputs, x);
    const uint8_t* got = &rgb[3 * x];
    if (got[0] != pixel.red || got[1] != pixel.green || got[2] != pixel.blue) {
      return ::testing::AssertionFailure() << "scale " << bank.scale << " at " << x << "," << inputs.y << ": "
                                           << int{got[0]} << " " << int{got[1]} << " " << int{got[2]} << " for "
                                           << pixel.red << " " << pixel.green << " " << pixel.blue;
    }
  }
  return ::testing::AssertionSuccess();
}

// The fine rows that change most from one to the next: the first, the outline's, the last of the sky and the
// first of the ground, and the last.
std::vector<int32_t> TelltaleRows(int32_t K) {
  return {0,           K * 250 - 1,     K * 265 + K / 2, K * 300 + 1,     K * 319 + K - 1,
          K * 320,     K * 320 + 1,     K * 327 + K - 1, K * 400 + K / 2, K * kPictureHeight - 1};
}

TEST_P(FineSceneRows, AreTheFinePixelFunctionAlongWholeRows) {
  enum class Outline {
    kDrawn,     // the bank's own
    kJagged,    // its highest and lowest side by side: groups of eight partly band
    kAlternate  // highest and lowest by turns every eight columns: steps of sixteen half band
  };
  struct BankCase {
    uint32_t seed;
    int sets;
    bool brightSky;
    Outline outline;
  };
  const BankCase cases[] = {{1, 1, false, Outline::kDrawn},
                            {4242, 3, true, Outline::kJagged},
                            {0xFFFFFFFF, 2, true, Outline::kAlternate}};
  for (const int32_t K : kScales) {
    for (const BankCase& c : cases) {
      Program().paramBank = {};
      toolkit::State().randomSeed = c.seed;
      for (int i = 0; i < c.sets; ++i) toolkit::NewParams(Program().paramBank);
      if (c.brightSky) {
        Program().paramBank[20] = 255;
        Program().paramBank[21] = 0;
        Program().paramBank[22] = -1;
      }
      const FineSceneBank sky = MakeFineSceneBank(Program().paramBank, K);
      toolkit::NewParams(Program().paramBank);  // as row 320 draws a new set
      const FineSceneBank ground = MakeFineSceneBank(Program().paramBank, K);
      FineHorizonProfile profile = BuildFineHorizonProfile(sky);
      for (int32_t x = 0; x < FineSceneWidth(K); ++x) {
        if (c.outline == Outline::kJagged) profile[x] = x % 3 ? K * 265 : K * 327 + K - 1;
        if (c.outline == Outline::kAlternate) profile[x] = x / 8 % 2 ? K * 265 : K * 327 + K - 1;
      }
      const Rgb groundBase{static_cast<int32_t>(c.seed % 255), 254, 7};
      std::vector<uint8_t> rgb(3 * FineSceneWidth(K));
      for (const int32_t y : TelltaleRows(K)) {
        const FineSceneBank& bank = y < K * kHorizonRow ? sky : ground;
        const FineSceneRowInputs inputs{y, y < K * kBandCaptureRow ? Rgb{10, 200, 90} : Rgb{66, 0, 33}, groundBase,
                                        &profile};
        FineSceneRow(bank, inputs, rgb.data(), kernel());
        ASSERT_TRUE(IsThePixelFunction(bank, inputs, rgb)) << "seed " << c.seed;
      }
    }
  }
}

// A pass drawn top-down as the screen is, or bottom-up as the save is, gives each row from the bank and band
// its design row had, in every form: row 320's new set falls to the ground or to the sky, row 250 captures the
// band from the row above or below.
TEST_P(FineSceneRows, OfAPassAreThePixelFunctionInEitherOrder) {
  for (const int32_t step : {1, -1}) {
    for (const int32_t K : kScales) {
      Program().paramBank = {};
      Program().scene = {};
      toolkit::State().randomSeed = 4242;
      toolkit::NewParams(Program().paramBank);
      toolkit::NewParams(Program().paramBank);
      BuildHorizonProfile();
      Program().scene.GroundBase = {200, 120, 60};
      Program().scene.BandColour = {66, 0, 33};
      FineScenePass pass(K, Program().paramBank, Program().scene.GroundBase);
      const FineHorizonProfile profile = BuildFineHorizonProfile(MakeFineSceneBank(Program().paramBank, K));
      // Each design row's bank and band, as the pass should have recorded them.
      std::vector<FineSceneBank> banks;
      std::vector<int> bankOf(kPictureHeight);
      std::vector<Rgb> band(kPictureHeight);
      for (int32_t y = step > 0 ? 0 : kPictureHeight - 1; y >= 0 && y < kPictureHeight; y += step) {
        BeginSceneRow(y);
        pass.RecordRow(y);
        if (banks.empty() || banks.back().bank.P != Program().paramBank.P) {
          banks.push_back(MakeFineSceneBank(Program().paramBank, K));
        }
        bankOf[y] = static_cast<int>(banks.size()) - 1;
        band[y] = Program().scene.BandColour;
      }
      ASSERT_EQ(banks.size(), 2u);
      std::vector<uint8_t> rgb(3 * FineSceneWidth(K));
      for (const int32_t y : {0, K * 249 + K - 1, K * 250, K * 251, K * 319 + K - 1, K * 320, K * 321 - 1, K * 321,
                              K * kPictureHeight - 1}) {
        const int32_t row = y / K;
        pass.Row(y, rgb.data(), kernel());
        ASSERT_TRUE(IsThePixelFunction(banks[bankOf[row]], {y, band[row], Program().scene.GroundBase, &profile}, rgb))
            << "step " << step;
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(FineSceneRows);

}  // namespace
