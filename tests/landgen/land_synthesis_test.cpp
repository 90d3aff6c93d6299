#include "landgen/land_synthesis.h"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"

namespace {

auto& colourState = landgen::Program().colourState;
using landgen::LayerColour;
auto& paramBank = landgen::Program().paramBank;
using landgen::PixelColour;
using landgen::ReflectPixel;
auto& ridgeTable = landgen::Program().ridgeTable;
using landgen::RowSetup;
using Rgb = std::array<int16_t, 3>;

// Every live entry different and none symmetric: P[n] = ((37 n) and 1023) - 512.
void FillCheckBank() {
  for (int n = 0; n < 128; ++n) paramBank[n] = static_cast<int16_t>(((37 * n) & 1023) - 512);
}

Rgb ColourOf(landgen::RidgeColour colour) { return {colour.red, colour.green, colour.blue}; }

// Row y set up as the run loop sets it up, with planeX at profile position x.
void StartPixel(int32_t y, int32_t x) {
  colourState.row = y;
  RowSetup();
  colourState.planeX = colourState.fieldV * (x - 320);
}

class LandColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(landgen::Program().waveTable);
    paramBank = {};
    FillCheckBank();
    // No ridge anywhere unless a test raises one.
    for (auto& layer : ridgeTable) layer.fill(479);
    colourState = {};
  }
};

TEST_F(LandColourTest, OctaveFieldGivesTheCheckValues) {
  struct Case {
    int32_t u, v, field;
  };
  const Case cases[] = {{0, 0, 19}, {-156, 125, 132}, {1424, 1424, 22}, {50000, 40000, -79}};
  for (const Case& c : cases) {
    colourState.fieldU = c.u;
    colourState.fieldV = c.v;
    colourState.paramBase = 0;
    colourState.fieldValue = 0;
    landgen::OctaveField();
    EXPECT_EQ(colourState.fieldValue, c.field) << c.u << ", " << c.v;
    EXPECT_EQ(colourState.paramBase, 160);
    EXPECT_EQ(colourState.fieldU, c.u);
    EXPECT_EQ(colourState.fieldV, c.v);
  }
}

TEST_F(LandColourTest, RowSetUpGivesDepthWeightsAndBias) {
  // lo(-300) = 212, so the bias of rows 321..399 is 255 - 212.
  paramBank[20] = -300;
  struct Case {
    int32_t previousRow, row, depth;
    std::array<int32_t, 3> weight, bias;
  };
  const Case cases[] = {
      {400, 0, 117, {20, 20, 80}, {0, 0, 0}},
      {400, 160, 220, {137, 100, 75}, {0, 0, 0}},
      {400, 320, 1904, {255, 180, 70}, {0, 0, 0}},
      {320, 321, 2000, {255, 180, 70}, {0, 0, 43}},  // rows 321..399 keep the weights before them
      {400, 339, 20000, {0, 0, 0}, {0, 0, 43}},
      {400, 340, 40000, {0, 0, 0}, {0, 0, 43}},
      {400, 341, 20000, {0, 0, 0}, {0, 0, 43}},
      {160, 399, 666, {137, 100, 75}, {0, 0, 43}},
      {160, 400, 10000, {0, 0, 0}, {0, 0, 0}},
      {160, 401, 5000, {0, 0, 0}, {0, 0, 0}},
      {160, 479, 125, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    colourState.row = c.previousRow;
    RowSetup();
    colourState.row = c.row;
    RowSetup();
    EXPECT_EQ(colourState.fieldV, c.depth) << "row " << c.row;
    EXPECT_EQ(colourState.planeX, c.depth * -320) << "row " << c.row;
    EXPECT_EQ(colourState.skyWeight, c.weight) << "row " << c.row;
    EXPECT_EQ(colourState.skyBias, c.bias) << "row " << c.row;
  }
}

TEST_F(LandColourTest, SkyDiscAndWaterPixelsGiveTheCheckColours) {
  struct Case {
    int32_t x, y;
    int16_t discShift;
    Rgb rgb;
  };
  const Case cases[] = {
      {320, 20, 0, {28, 24, 65}},     // plain sky
      {156, 156, 5, {108, 79, 60}},   // disc A's centre
      {456, 200, 11, {146, 105, 64}}, // inside disc B
      {40, 250, 0, {143, 102, 50}},   // sky between the ridges' rows, where none rises
      {100, 400, 0, {0, 0, 0}},       // the black water line
      {100, 450, 0, {0, 0, 0}},       // water
  };
  for (const Case& c : cases) {
    StartPixel(c.y, c.x);
    PixelColour(c.x);
    EXPECT_EQ(colourState.discShift, c.discShift) << c.x << ", " << c.y;
    EXPECT_EQ(colourState.pixelRgb, c.rgb) << c.x << ", " << c.y;
    EXPECT_EQ(colourState.layerHits, -1);
  }
}

TEST_F(LandColourTest, RidgeInsideADiscKeepsItsColourAndTheFieldCoordinates) {
  // Inside disc B; its shift is computed, but the ridge stands in front of it.
  ridgeTable[3][520] = 250;
  StartPixel(300, 520);
  colourState.fieldU = 1234;
  PixelColour(520);
  EXPECT_EQ(colourState.pixelRgb, ColourOf(LayerColour(3)));
  EXPECT_EQ(colourState.layerHits, 0);
  EXPECT_NE(colourState.discShift, 0);
  EXPECT_EQ(colourState.fieldU, 1234);
  EXPECT_EQ(colourState.fieldV, 40000 / 41);
}

TEST_F(LandColourTest, BiasAboveTheWeightedFieldIsClampedTo255) {
  // Only an uncovered row 321..399 carries a bias; with lo(P[20]) = 0 it is 255, so blue always saturates.
  paramBank[20] = 0;
  colourState.row = 320;
  RowSetup();
  colourState.row = 350;
  RowSetup();
  for (int32_t x = 0; x < 640; ++x) {
    PixelColour(x);
    ASSERT_EQ(colourState.pixelRgb[2], 255) << "x " << x;
    ASSERT_GE(colourState.pixelRgb[0], 0);
    ASSERT_LE(colourState.pixelRgb[0], 255);
    colourState.planeX += colourState.fieldV;
  }
}

// The water pixel (x, row) with the given field, after its own colour was {1, 2, 3}.
Rgb Reflected(int32_t x, int32_t row, int32_t field) {
  StartPixel(row, x);
  colourState.pixelRgb = {1, 2, 3};
  colourState.fieldValue = field;
  ReflectPixel(x);
  return colourState.pixelRgb;
}

TEST_F(LandColourTest, OnlyAWaterFieldAbove500Reflects) {
  ridgeTable[0][10] = 397;  // covers row 398, the mirror of row 401
  const Rgb own{1, 2, 3};
  struct Case {
    int32_t row, field;
    Rgb rgb;
  };
  const Case cases[] = {
      {401, 500, own},
      {401, 501, ColourOf(LayerColour(0))},
      {401, -100000, own},
      {400, 100000, own},  // the water line itself never reflects
      {300, 100000, own},
  };
  for (const Case& c : cases) EXPECT_EQ(Reflected(10, c.row, c.field), c.rgb) << c.row << ", " << c.field;
}

TEST_F(LandColourTest, ReflectionShowsTheMirroredRow) {
  struct Case {
    int32_t row, mirrored;
  };
  for (const Case c : {Case{401, 398}, {402, 396}, {440, 320}, {479, 242}}) {
    // The mirrored row is covered exactly when the ridge line lies above it.
    ridgeTable[0][10] = static_cast<int16_t>(c.mirrored - 1);
    EXPECT_EQ(Reflected(10, c.row, 501), ColourOf(LayerColour(0))) << "row " << c.row;
    ridgeTable[0][10] = static_cast<int16_t>(c.mirrored);
    EXPECT_NE(Reflected(10, c.row, 501), ColourOf(LayerColour(0))) << "row " << c.row;
  }
}

TEST_F(LandColourTest, ReflectionSamplesTheMirroredRowAtTheRealRowsPlaneX) {
  constexpr int32_t x = 100, row = 470, mirrored = 260;
  StartPixel(row, x);
  const int32_t realPlaneX = colourState.planeX;
  auto skyAt = [&](int32_t planeX) {
    StartPixel(mirrored, x);
    colourState.planeX = planeX;
    PixelColour(x);
    return colourState.pixelRgb;
  };
  const Rgb expected = skyAt(realPlaneX);
  ASSERT_NE(expected, skyAt(colourState.fieldV * (x - 320))) << "the two coordinates must tell apart";

  EXPECT_EQ(Reflected(x, row, 501), expected);
  // The real row is set up again, with its own planeX.
  EXPECT_EQ(colourState.row, row);
  EXPECT_EQ(colourState.fieldV, 10000 / 71);
  EXPECT_EQ(colourState.planeX, realPlaneX);
  EXPECT_EQ(colourState.skyWeight, (std::array<int32_t, 3>{0, 0, 0}));
}

}  // namespace
