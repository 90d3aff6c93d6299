/*
 * Checks the colour of single pixels and the row state behind it. BeginSceneRow fills scene.row
 * with depth, lateral cursor, colour factors and offsets; ScenePixel then reads that state and
 * moves the cursor on, so a row must be set up first and its columns asked for from left to right.
 * Two rows also change state that outlasts them: 250 captures the band colour and 320 draws a new
 * parameter set. All of this lives in the shared program state, which the fixture resets before
 * each test.
 */
#include "scenegen/scene_synthesis.h"

#include <ostream>

#include <gtest/gtest.h>

#include "scenegen/horizon_profile.h"
#include "scenegen/scene_tables.h"
#include "toolkit/random.h"

namespace scenegen {
// Lies in the namespace of Rgb so that GoogleTest finds it by argument-dependent lookup and prints
// colours readably when a check fails.
static void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}
}  // namespace scenegen

namespace {

using scenegen::BeginSceneRow;
auto& paramBank = scenegen::Program().paramBank;
using scenegen::PlaneTexture;
using scenegen::Rgb;
auto& scene = scenegen::Program().scene;
using scenegen::ScenePixel;

// Every entry different and none symmetric: P[n] = ((37 n) and 1023) - 512.
void FillCheckBank() {
  // 37 is odd, so its multiples do not repeat modulo 1024 within 256 entries; entry 0 is -512 and
  // entry 28 is (1036 & 1023) - 512 = -500.
  for (int n = 0; n < 256; ++n) paramBank[n] = ((37 * n) & 1023) - 512;
}

class SceneColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(scenegen::Program().waveTable);
    paramBank = {};
    scene = {};
    // An outline at 265 leaves the sky rows above it textured in every column.
    scenegen::Program().horizonProfile.fill(265);
    toolkit::State().randomSeed = 12345;
  }
};

TEST_F(SceneColourTest, PlaneTextureGivesTheCheckValues) {
  FillCheckBank();
  struct Case {
    int32_t lateral, depth, t;
  };
  for (const Case c : {Case{-293, 235, -376}, {0, 3809, -25}, {1000, 40000, -116}})
    EXPECT_EQ(PlaneTexture(c.lateral, c.depth), c.t) << c.lateral << ", " << c.depth;
}

TEST_F(SceneColourTest, TexturedPixelTintsTheSineOfTheTexture) {
  // Row 0, column 0 lies at lateral -293 and depth 235, where the check bank's texture is -376.
  FillCheckBank();
  scene.row = {235, 235 * -320, 129, 79, 180, 0, 0, 0};
  EXPECT_EQ(ScenePixel(0, 0), (Rgb{73, 44, 91}));
  // One pixel moves the cursor on by one depth: -75200 + 235 = -74965.
  EXPECT_EQ(scene.row.lateralCursor, 235 * -319);
}

TEST_F(SceneColourTest, LateralCoordinateIsDepthTimesTheColumnsOffsetTruncated) {
  FillCheckBank();
  // Full red factor: red is the brightness itself, which shows the texture's argument column by column.
  for (int32_t y : {0, 479}) {
    BeginSceneRow(y);
    const int32_t depth = scene.row.depth;
    // Set after BeginSceneRow, which would overwrite it.
    scene.row.RF = 255;
    for (int32_t x = 0; x < 640; ++x) {
      // Division truncates toward zero: row 0, column 0 gives -75200 / 256 = -293, where an
      // arithmetic shift would give -294.
      const int32_t lateral = (depth * (x - 320)) / 256;
      ASSERT_EQ(ScenePixel(x, y).red, scenegen::Wave(0, PlaneTexture(lateral, depth)) / 8 + 192)
          << "row " << y << " column " << x;
    }
  }
}

TEST_F(SceneColourTest, RowSetUpGivesDepthFactorsAndOffsets) {
  struct Case {
    int32_t y, p20, p21, p22;
    Rgb groundBase, band;
    int32_t depth, lateral, RF, GF, BF, RO, GO, BO;
  };
  // The ground rows fit factor = base * (y - 320) / 160 and offset = band * (480 - y) / 160,
  // truncated: row 400 halves both, and row 479 turns 200 into 198 and 40 into 0.
  const Case cases[] = {
      {100, 180, 40, 200, {}, {}, 333, -416, 129, 79, 180, 0, 0, 0},
      {400, 0, 0, 0, {200, 100, 50}, {40, 30, 20}, 493, -616, 100, 50, 25, 20, 15, 10},
      // The tint bytes are the low eight bits: -1 is 255, -256 is 0; a = b = 255 leaves row 1 without red and green.
      {1, -256, -1, 255, {}, {}, 235, -293, 0, 0, 0, 0, 0, 0},
      // Row 319 at its brightest: a = 0, b = 255.
      {319, 7, 0, 255, {}, {}, 3809, -4761, 318, 64, 7, 0, 0, 0},
      {320, 0, 0, 0, {200, 100, 50}, {40, 30, 20}, 40000, -50000, 0, 0, 0, 40, 30, 20},
      {479, 0, 0, 0, {200, 100, 50}, {40, 30, 20}, 250, -312, 198, 99, 49, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because the row 320 case replaces the bank's set.
    paramBank[20] = c.p20;
    paramBank[21] = c.p21;
    paramBank[22] = c.p22;
    scene.GroundBase = c.groundBase;
    scene.BandColour = c.band;
    BeginSceneRow(c.y);
    const auto& row = scene.row;
    EXPECT_EQ(row.depth, c.depth) << "row " << c.y;
    EXPECT_EQ(row.lateralCursor / 256, c.lateral) << "row " << c.y;
    EXPECT_EQ((Rgb{row.RF, row.GF, row.BF}), (Rgb{c.RF, c.GF, c.BF})) << "row " << c.y;
    EXPECT_EQ((Rgb{row.RO, row.GO, row.BO}), (Rgb{c.RO, c.GO, c.BO})) << "row " << c.y;
  }
}

TEST_F(SceneColourTest, DepthGrowsTowardTheHorizonFromBothSides) {
  struct Case {
    int32_t y, depth;
  };
  // These depths fit 80000 / (340 - y) in the sky and 40000 / (y - 319) on the ground, truncated,
  // so depth jumps from 3809 to 40000 at the horizon.
  for (const Case c : {Case{0, 235}, {100, 333}, {319, 3809}, {320, 40000}, {321, 20000}, {400, 493}, {479, 250}}) {
    BeginSceneRow(c.y);
    EXPECT_EQ(scene.row.depth, c.depth) << "row " << c.y;
  }
}

TEST_F(SceneColourTest, BandColourIsCapturedAtRow250FromThePreviousRowsFactors) {
  paramBank[20] = 200;
  paramBank[21] = 100;
  paramBank[22] = 50;
  Rgb captured[2];
  for (int order = 0; order < 2; ++order) {
    const int32_t previous = order == 0 ? 249 : 251;
    BeginSceneRow(previous);
    // Must be taken before row 250 is set up, which replaces the factors in scene.row.
    const Rgb expected{scene.row.RF >> 2, scene.row.GF >> 2, scene.row.BF >> 2};
    BeginSceneRow(250);
    EXPECT_EQ(scene.BandColour, expected) << "after row " << previous;
    captured[order] = scene.BandColour;
  }
  // Rows 249 and 251 give different colours, so the order of the rows is visible.
  EXPECT_NE(captured[0], captured[1]);
}

TEST_F(SceneColourTest, OnlyRow320DrawsANewParameterSet) {
  FillCheckBank();
  for (int32_t y = 0; y < 480; ++y) {
    const auto bankBefore = paramBank;
    const uint32_t seedBefore = toolkit::State().randomSeed;
    BeginSceneRow(y);
    if (y != 320) {
      ASSERT_EQ(paramBank.P, bankBefore.P) << "row " << y;
      ASSERT_EQ(toolkit::State().randomSeed, seedBefore) << "row " << y;
      continue;
    }
    uint32_t seed = seedBefore;
    for (int draw = 0; draw < 128; ++draw) seed = seed * 134775813u + 1u;
    EXPECT_EQ(toolkit::State().randomSeed, seed);
    // The lower half of the bank moves to the upper half, whose old contents are lost.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(paramBank[128 + i], bankBefore[i]) << "entry " << i;
    EXPECT_NE(paramBank[0], bankBefore[0]);
  }
}

TEST_F(SceneColourTest, Row320IsBandColourInTexturedAndBandColumnsAlike) {
  FillCheckBank();
  // Odd columns have their outline below row 320 and are textured, even ones are band; they agree
  // because row 320 has zero factors and the full band colour as offset.
  for (int x = 0; x < 640; ++x) scenegen::Program().horizonProfile[x] = static_cast<int16_t>(x % 2 ? 327 : 300);
  scene.BandColour = {40, 30, 20};
  scene.GroundBase = {200, 100, 50};
  BeginSceneRow(320);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(ScenePixel(x, 320), (Rgb{40, 30, 20})) << "column " << x;
}

TEST_F(SceneColourTest, BandCoversTheRowsFromTheOutlineDownToTheHorizon) {
  FillCheckBank();
  scenegen::Program().horizonProfile.fill(300);
  scene.BandColour = {1, 2, 3};
  struct Case {
    int32_t y;
    bool band;
  };
  for (const Case c : {Case{264, false}, {299, false}, {300, true}, {319, true}, {321, false}}) {
    BeginSceneRow(c.y);
    int bandPixels = 0;
    // A textured pixel may equal the band colour by chance, so the rows outside the band are
    // allowed a few matches.
    for (int x = 0; x < 640; ++x) bandPixels += ScenePixel(x, c.y) == scene.BandColour;
    if (c.band) EXPECT_EQ(bandPixels, 640) << "row " << c.y;
    else EXPECT_LT(bandPixels, 5) << "row " << c.y;
  }
}

TEST_F(SceneColourTest, BrightSkyIsClampedTo255) {
  FillCheckBank();
  // Factors up to 318 scale a brightness of up to 255 past the byte's range.
  scene.row = {3809, 3809 * -320, 318, 0, 318, 0, 0, 0};
  int clamped = 0;
  for (int x = 0; x < 640; ++x) {
    const Rgb colour = ScenePixel(x, 100);
    ASSERT_LE(colour.red, 255);
    ASSERT_LE(colour.blue, 255);
    ASSERT_EQ(colour.green, 0);
    clamped += colour.red == 255;
  }
  // Makes sure the row really reaches the limit; otherwise the checks above could pass without any
  // clamping.
  EXPECT_GT(clamped, 0);
}

}  // namespace
