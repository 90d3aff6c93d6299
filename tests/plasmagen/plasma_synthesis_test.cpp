/*
 * Checks the pixel function against fixed colours for an all-zero bank, then finds which bank
 * entries matter by changing some and comparing a sparse picture before and after. The bank and
 * wave table belong to program-wide state, so the fixture rebuilds the table and clears the bank
 * before each test.
 */
#include "plasmagen/plasma_synthesis.h"

#include <gtest/gtest.h>

namespace {

using plasmagen::PlasmaPixel;

class PlasmaPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(plasmagen::Program().waveTable);
    plasmagen::Program().paramBank = {};
  }
};

TEST_F(PlasmaPixelTest, AllZeroBankGivesTheKnownPixels) {
  struct Case {
    int x, y, red, green, blue;
  };
  const Case cases[] = {
      {0, 0, 128, 128, 128}, {100, 0, 137, 63, 12}, {0, 100, 63, 3, 137}, {320, 240, 243, 203, 5}, {639, 479, 103, 107, 1},
  };
  for (const Case& c : cases) {
    const auto pixel = PlasmaPixel(c.x, c.y);
    EXPECT_EQ(pixel.red, c.red) << c.x << "," << c.y;
    EXPECT_EQ(pixel.green, c.green) << c.x << "," << c.y;
    EXPECT_EQ(pixel.blue, c.blue) << c.x << "," << c.y;
  }
}

TEST_F(PlasmaPixelTest, BackupEntriesUpToOneHundredSixtyAreInputsAndNoOthers) {
  for (int i = 0; i < 161; ++i) plasmagen::Program().paramBank[i] = static_cast<int32_t>((i * 37) % 1024 - 512);
  auto picture = [] {
    std::vector<int32_t> values;
    for (int y = 0; y < 480; y += 37)
      for (int x = 0; x < 640; x += 41) values.push_back(PlasmaPixel(x, y).red * 65536 + PlasmaPixel(x, y).green * 256 + PlasmaPixel(x, y).blue);
    return values;
  };
  const auto before = picture();
  // Entry 129 held 129 * 37 % 1024 - 512 = 165, so this is a real change, and the picture must not
  // react to it.
  plasmagen::Program().paramBank[129] = 77;
  for (int i = 161; i < 256; ++i) plasmagen::Program().paramBank[i] = 300;
  EXPECT_EQ(picture(), before);
  plasmagen::Program().paramBank[160] = 123;
  EXPECT_NE(picture(), before);
}

}  // namespace
