#include "toolkit/random.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using toolkit::Random;

// Sequences worked out apart from this code: seed := seed * 134775813 + 1 mod 2^32, then (seed * n) div 2^32.
TEST(Random, SequencesFromKnownSeeds) {
  struct Case {
    uint32_t seed;
    uint16_t n;
    std::vector<uint16_t> values;
  };
  const Case cases[] = {
      {0, 24, {0, 0, 20, 4}},
      {0x12345678, 1023, {812, 487, 869, 968, 919}},
      {0xFFFFFFFF, 65535, {63478, 13219, 34046, 8666, 57289}},
      {987654321, 255, {161, 105, 44, 124, 40}},
  };
  for (const Case& c : cases) {
    toolkit::State().randomSeed = c.seed;
    std::vector<uint16_t> drawn;
    for (std::size_t i = 0; i < c.values.size(); ++i) drawn.push_back(Random(c.n));
    EXPECT_EQ(drawn, c.values) << "seed " << c.seed << ", n " << c.n;
  }
}

TEST(Random, FirstCallFromSeedZeroGivesZeroForAnyRange) {
  for (const uint16_t n : {0, 1, 2, 24, 255, 1023, 65535}) {
    toolkit::State().randomSeed = 0;
    EXPECT_EQ(Random(n), 0) << "n " << n;
    EXPECT_EQ(toolkit::State().randomSeed, 1u) << "n " << n;
  }
}

TEST(Random, ZeroRangeGivesZeroAndStillAdvancesTheSeed) {
  toolkit::State().randomSeed = 0;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(toolkit::State().randomSeed, 1u);
  // The next two calls get the second and third step of the sequence.
  EXPECT_EQ(Random(24), 0);
  EXPECT_EQ(Random(24), 20);
  EXPECT_EQ(toolkit::State().randomSeed, 3698175007u);

  toolkit::State().randomSeed = 0x12345678;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(1023), 487);  // the second value of the sequence above
}

}  // namespace
