/*
 * Checks how BuildHorizonProfile turns a few parameter bank entries into an outline, one row
 * number per column. Bank and outline are shared program state reached through references, so the
 * fixture rebuilds the wave tables and zeroes the bank before each test. A test writes entries,
 * calls the builder and reads the outline; the build must be repeated after each change to the
 * bank.
 */
#include "scenegen/horizon_profile.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "scenegen/scene_tables.h"
#include "toolkit/random.h"

namespace {

using scenegen::BuildHorizonProfile;
auto& horizonProfile = scenegen::Program().horizonProfile;
auto& paramBank = scenegen::Program().paramBank;

class HorizonProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::BuildWaveTables(scenegen::Program().waveTable);
    paramBank = {};
  }
};

TEST_F(HorizonProfileTest, WorkedColumnsFollowTheFeedbackOfTheFourStages) {
  paramBank[127] = 100;
  paramBank[128] = -3;
  paramBank[129] = 200;
  paramBank[130] = -500;
  paramBank[137] = 5;
  // Only the low three bits of this entry count, so -1 acts as 7.
  paramBank[139] = -1;
  BuildHorizonProfile();
  EXPECT_EQ(horizonProfile[0], 283);
  EXPECT_EQ(horizonProfile[1], 282);
  EXPECT_EQ(horizonProfile[2], 296);
}

TEST_F(HorizonProfileTest, AllZeroBankGivesTheKnownOutline) {
  BuildHorizonProfile();
  struct Case {
    int column, row;
  };
  for (const Case c : {Case{0, 283}, {1, 284}, {2, 285}, {320, 288}, {639, 284}})
    EXPECT_EQ(horizonProfile[c.column], c.row) << "column " << c.column;
  EXPECT_EQ(*std::min_element(horizonProfile.begin(), horizonProfile.end()), 273);
  EXPECT_EQ(*std::max_element(horizonProfile.begin(), horizonProfile.end()), 303);
}

TEST_F(HorizonProfileTest, ReadsOnlyEntries127To130And137And139) {
  BuildHorizonProfile();
  // auto drops the reference, so this is a copy that later builds leave alone.
  const auto zeroOutline = horizonProfile;
  for (int i = 0; i < 256; ++i) {
    if (i != 127 && i != 128 && i != 129 && i != 130 && i != 137 && i != 139) paramBank[i] = 301 - 7 * i;
  }
  BuildHorizonProfile();
  EXPECT_EQ(horizonProfile, zeroOutline);
  for (int input : {127, 128, 129, 130, 137, 139}) {
    paramBank[input] = 3;
    BuildHorizonProfile();
    EXPECT_NE(horizonProfile, zeroOutline) << "entry " << input;
    // Back to zero, so that the next entry is tested alone against the same outline.
    paramBank[input] = 0;
  }
}

TEST_F(HorizonProfileTest, FrequencyEntriesCountOnlyByTheirLowThreeBits) {
  struct Case {
    int entry, value, sameAs;
  };
  // In two's complement -8, 8 and 16 end in 000 and -1 ends in 111, hence the equivalents 0 and 7.
  const Case cases[] = {{139, -8, 0}, {139, 8, 0}, {139, -1, 7}, {137, -8, 0}, {137, 16, 0}, {137, -1, 7}};
  paramBank[127] = 77;
  paramBank[129] = -200;
  for (const Case& c : cases) {
    paramBank[c.entry] = c.value;
    BuildHorizonProfile();
    const auto outline = horizonProfile;
    paramBank[c.entry] = c.sameAs;
    BuildHorizonProfile();
    EXPECT_EQ(outline, horizonProfile) << "entry " << c.entry << " = " << c.value;
    paramBank[c.entry] = 0;
  }
}

TEST_F(HorizonProfileTest, EveryOutlineStaysWithinRows265To327) {
  for (uint32_t seed : {1u, 5u, 99u, 123456u, 0xFFFFFFFFu}) {
    toolkit::State().randomSeed = seed;
    for (int set = 0; set < 20; ++set) {
      // Five seeds with twenty sets each give 100 outlines.
      toolkit::NewParams(paramBank);
      BuildHorizonProfile();
      for (int16_t row : horizonProfile) {
        ASSERT_GE(row, 265) << "seed " << seed;
        ASSERT_LE(row, 327) << "seed " << seed;
      }
    }
  }
}

}  // namespace
