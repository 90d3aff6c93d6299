/*
 * Checks the two wave tables, one with 1024 steps and one with 256, each holding four shapes. The
 * fixture builds both once and the tests only read them, through Look, which picks the table by
 * variant. Single values, ranges and symmetry help to locate a fault, and the digests cover each
 * whole table.
 */
#include "toolkit/wavetable.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/toolkit/fnv_digest.h"

namespace {

using toolkit::TileWaveTable;
using toolkit::Wave;
using toolkit::WaveTable;

enum class Variant { k1024, k256 };

class WaveTableTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share the tables and must not
  // change them.
  static void SetUpTestSuite() {
    toolkit::BuildWaveTables(wide);
    toolkit::BuildWaveTables(tile);
  }
  static int32_t Look(Variant variant, int32_t shape, int32_t phase) {
    return variant == Variant::k1024 ? Wave(wide, shape, phase) : Wave(tile, shape, phase);
  }
  static inline WaveTable wide;
  static inline TileWaveTable tile;
};

TEST_F(WaveTableTest, CheckValuesOfBothVariants) {
  struct Case {
    Variant variant;
    int shape, phase, value;
  };
  // Shape 0 is a sine: 511 at a quarter of the round, 0 at half, -511 at three quarters. Shape 1
  // climbs by 2 a step, so phase 100 gives -512 + 200 = -312, and comes down again after the
  // middle, where phases 511 and 512 both hold 510.
  const Case cases[] = {
      {Variant::k1024, 0, 1, 3},      {Variant::k1024, 0, 100, 294},  {Variant::k1024, 0, 256, 511},
      {Variant::k1024, 0, 512, 0},    {Variant::k1024, 0, 768, -511}, {Variant::k1024, 0, 1000, -75},
      {Variant::k1024, 1, 100, -312}, {Variant::k1024, 1, 767, 0},    {Variant::k1024, 1, 1000, -466},
      {Variant::k1024, 1, 0, -512},   {Variant::k1024, 1, 511, 510},  {Variant::k1024, 1, 512, 510},
      {Variant::k1024, 1, 1023, -512}, {Variant::k1024, 2, 100, -473}, {Variant::k1024, 2, 255, -258},
      {Variant::k1024, 2, 1022, -512}, {Variant::k1024, 3, 1, -467},  {Variant::k1024, 3, 2, -448},
      {Variant::k1024, 3, 100, -59},  {Variant::k1024, 3, 255, 211},  {Variant::k1024, 3, 1000, -295},
      {Variant::k256, 0, 12, 37},     {Variant::k256, 0, 50, 120},    {Variant::k256, 0, 128, 0},
      {Variant::k256, 0, 200, -125},  {Variant::k256, 2, 12, -127},   {Variant::k256, 2, 50, -109},
      {Variant::k256, 2, 100, -50},   {Variant::k256, 2, 128, -2},    {Variant::k256, 3, 12, -125},
      {Variant::k256, 3, 50, -71},    {Variant::k256, 3, 100, -8},    {Variant::k256, 3, 200, -60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Look(c.variant, c.shape, c.phase), c.value)
        << (c.variant == Variant::k1024 ? "1024" : "256") << "-step shape " << c.shape << " phase " << c.phase;
  }
}

TEST_F(WaveTableTest, ShapesKeepTheirRangesAndMirrorAroundTheMiddle) {
  struct Case {
    Variant variant;
    int shape, lowest, highest;
    bool mirrored;  // entry i equals entry (last - i)
  };
  // Shape 0 is the one that does not mirror, as its second half has the opposite sign. In the
  // 256-step table shapes 2 and 3 stay below zero, so it is not a scaled copy of the wide one.
  const Case cases[] = {
      {Variant::k1024, 0, -511, 511, false}, {Variant::k1024, 1, -512, 510, true},
      {Variant::k1024, 2, -512, 508, true},  {Variant::k1024, 3, -512, 511, true},
      {Variant::k256, 0, -127, 127, false},  {Variant::k256, 1, -128, 126, true},
      {Variant::k256, 2, -128, -2, true},    {Variant::k256, 3, -128, -1, true},
  };
  for (const Case& c : cases) {
    const int phases = c.variant == Variant::k1024 ? 1024 : 256;
    std::vector<int32_t> values;
    for (int p = 0; p < phases; ++p) values.push_back(Look(c.variant, c.shape, p));
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*lowest, c.lowest) << phases << "-step shape " << c.shape;
    EXPECT_EQ(*highest, c.highest) << phases << "-step shape " << c.shape;
    if (!c.mirrored) continue;
    // Half the phases are enough, since each comparison covers a pair: 0 with 1023, up to 511 with
    // 512.
    for (int p = 0; p < phases / 2; ++p) {
      ASSERT_EQ(values[p], values[phases - 1 - p]) << phases << "-step shape " << c.shape << " phase " << p;
    }
  }
}

// Selectors and phases are masked on their two's-complement bits, never rejected.
TEST_F(WaveTableTest, NegativeAndOversizedSelectorsAndPhasesWrap) {
  struct Case {
    Variant variant;
    int32_t shape, phase;
    int expectedShape, expectedPhase;
  };
  // Shapes keep their low two bits and phases their low ten or eight. So 1124 and -924 both become
  // 100 in the wide table, -244 becomes 12 in the tile table, and shape -3 becomes 1.
  const Case cases[] = {
      {Variant::k1024, -1, -1, 3, 1023},    {Variant::k1024, 4, 1124, 0, 100},
      {Variant::k1024, -3, -924, 1, 100},   {Variant::k1024, INT32_MIN, INT32_MAX, 0, 1023},
      {Variant::k256, -1, -1, 3, 255},      {Variant::k256, -4, -244, 0, 12},
      {Variant::k256, 6, 256 + 50, 2, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Look(c.variant, c.shape, c.phase), Look(c.variant, c.expectedShape, c.expectedPhase))
        << "shape " << c.shape << " phase " << c.phase;
  }
  // A fixed number beside the comparisons above, which would also pass if both lookups were wrong
  // in the same way. It is shape 3 at phase 1023, the mirror of phase 0.
  EXPECT_EQ(Wave(wide, -1, -1), -512);
}

// Digests of the whole tables, worked out apart from this code with the same rounding (ties to even).
TEST_F(WaveTableTest, WholeTablesMatchTheirReferenceDigests) {
  // A digest reaches the entries that the check values skip, but it can't say which one differs.
  EXPECT_EQ(testing_support::Digest(wide.entry), 0x4a67d0e1u);
  EXPECT_EQ(testing_support::Digest(tile.entry), 0x4fc6276bu);
}

}  // namespace
