#include "scenegen/scene_rows.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_tables.h"
#include "tests/scenegen/reference_row.h"
#include "tests/support/every_kernel.h"
#include "toolkit/random.h"

namespace {

using namespace scenegen;

class SceneRowsTest : public testing_support::EveryKernel {
 protected:
  void SetUp() override {
    EveryKernel::SetUp();
    toolkit::BuildWaveTables(Program().waveTable);
    Program().paramBank = {};
    Program().scene = {};
  }
};

// The row kernels hoist terms out of the pixel loop; they must agree with ScenePixel everywhere.
TEST_P(SceneRowsTest, AgreeWithThePixelFunctionForRandomBanks) {
  enum class Outline {
    kDrawn,     // the bank's own
    kJagged,    // 265 and 327 side by side: groups of eight partly band
    kAlternate  // 265 and 327 by turns every eight columns: steps of sixteen half band
  };
  struct Case {
    uint32_t seed;
    int sets;    // NewParams calls before the picture
    bool brightSky;  // tint bytes that push the sky past 255, so the clamp works
    Outline outline;
  };
  const Case cases[] = {{1, 1, false, Outline::kDrawn},  {77, 2, false, Outline::kDrawn},
                        {4242, 3, true, Outline::kDrawn}, {99, 5, false, Outline::kJagged},
                        {0xFFFFFFFF, 2, true, Outline::kJagged}, {31, 4, false, Outline::kAlternate}};
  static TexturePlan plan;
  std::vector<uint8_t> expected(kPictureRowBytes), actual(kPictureRowBytes);
  for (const Case& c : cases) {
    toolkit::State().randomSeed = c.seed;
    for (int i = 0; i < c.sets; ++i) toolkit::NewParams(Program().paramBank);
    if (c.brightSky) {
      Program().paramBank[20] = 255;
      Program().paramBank[21] = 0;
      Program().paramBank[22] = -1;
    }
    BuildHorizonProfile();
    for (int x = 0; x < kPictureWidth; ++x) {
      if (c.outline == Outline::kJagged) Program().horizonProfile[x] = static_cast<int16_t>(x % 3 ? 265 : 327);
      if (c.outline == Outline::kAlternate) Program().horizonProfile[x] = static_cast<int16_t>(x / 8 % 2 ? 265 : 327);
    }
    Program().scene.GroundBase = {static_cast<int32_t>(c.seed % 255), 254, 7};
    Program().scene.BandColour = {66, 0, 33};
    for (int32_t y = 0; y < kPictureHeight; ++y) {
      BeginSceneRow(y);  // row 320 draws a new set, so the ground has a plan of its own
      if (y == 0 || y == 320) PrepareTexturePlan(plan, Program().paramBank);
      const SceneRowInputs inputs{y, Program().scene.row, Program().scene.BandColour, &Program().horizonProfile};
      ReferenceRow(y, expected.data());
      SceneRowPixels(plan, inputs, actual.data(), kernel());
      for (int x = 0; x < kPictureWidth; ++x) {
        ASSERT_TRUE(std::memcmp(&expected[3 * x], &actual[3 * x], 3) == 0)
            << "seed " << c.seed << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(SceneRowsTest);

}  // namespace
