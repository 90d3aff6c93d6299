#include "tilegen/tile_synthesis.h"

#include <gtest/gtest.h>

#include "toolkit/random.h"

namespace {

using tilegen::Texel;
using tilegen::TileTexel;

class TileSynthesisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(tilegen::Program().waveTable);
    tilegen::Program().paramBank = {};
  }

  // The bank the first NewParams of a run draws from the given seed.
  static void BankFromSeed(uint32_t seed) {
    tilegen::Program().paramBank = {};
    toolkit::State().randomSeed = seed;
    toolkit::NewParams(tilegen::Program().paramBank);
  }
};

struct TexelCase {
  int r, c;
  Texel expected;
};

void ExpectTexels(const std::vector<TexelCase>& cases) {
  for (const TexelCase& t : cases) {
    const Texel texel = TileTexel(t.r, t.c);
    EXPECT_EQ(texel.red, t.expected.red) << t.r << "," << t.c;
    EXPECT_EQ(texel.green, t.expected.green) << t.r << "," << t.c;
    EXPECT_EQ(texel.blue, t.expected.blue) << t.r << "," << t.c;
  }
}

TEST_F(TileSynthesisTest, UniformBanksGiveTheKnownTexels) {
  ExpectTexels({{0, 0, {64, 64, 64}}, {8, 0, {122, 122, 122}}, {0, 8, {122, 122, 122}}});
  // Every shape selector -128 picks the sine; the colour phase is -20, where the sine is -60.
  tilegen::Program().paramBank.P.fill(-128);
  ExpectTexels({{0, 0, {34, 34, 34}}});
}

TEST_F(TileSynthesisTest, AccumulatorTermsWrapInSixteenBits) {
  // This bank drives the accumulator far enough that the products with it pass 16 bits: without the
  // reduction these texels come out near black, e.g. (4, 9, 1) at 11,49. The values were cross-checked
  // against a second implementation written apart from this one.
  BankFromSeed(2);
  ExpectTexels({
      {11, 49, {106, 114, 82}},
      {12, 50, {127, 126, 122}},
      {13, 51, {12, 7, 33}},
      {0, 0, {3, 1, 15}},
      {8, 0, {40, 30, 67}},
  });
}

TEST_F(TileSynthesisTest, TexelsRepeatEverySixtyFourRowsAndColumns) {
  for (const uint32_t seed : {2u, 7u, 1234567u}) {
    BankFromSeed(seed);
    for (int r = 0; r < 64; ++r) {
      for (int c = 0; c < 64; ++c) {
        const Texel texel = TileTexel(r, c);
        ASSERT_EQ(TileTexel(r + 64, c), texel) << "seed " << seed << " at " << r << "," << c;
        ASSERT_EQ(TileTexel(r, c + 64), texel) << "seed " << seed << " at " << r << "," << c;
        ASSERT_EQ(TileTexel(r + 64, c + 64), texel) << "seed " << seed << " at " << r << "," << c;
      }
    }
  }
}

TEST_F(TileSynthesisTest, SynthesisFillsTheTableTexelByTexelAndDrawsOnceATexel) {
  BankFromSeed(7);
  tilegen::Program().tileTable = {};
  uint32_t expectedSeed = toolkit::State().randomSeed;
  for (int i = 0; i < 4096; ++i) expectedSeed = expectedSeed * 134775813u + 1u;
  tilegen::SynthesiseTile();
  EXPECT_EQ(toolkit::State().randomSeed, expectedSeed);
  bool varied = false;
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < 64; ++c) {
      const Texel& texel = tilegen::Program().tileTable.at(r, c);
      ASSERT_EQ(texel, TileTexel(r, c)) << r << "," << c;
      for (const uint8_t channel : {texel.red, texel.green, texel.blue}) {
        ASSERT_GE(channel, 1) << r << "," << c;
        ASSERT_LE(channel, 127) << r << "," << c;
      }
      varied = varied || !(texel == tilegen::Program().tileTable.at(0, 0));
    }
  }
  EXPECT_TRUE(varied);
}

}  // namespace
