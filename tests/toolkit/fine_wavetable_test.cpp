#include "toolkit/fine_wavetable.h"

#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace {

using toolkit::PhaseReduction;

// Against the plain remainder with the divisor's sign, at the ends of the 32-bit range and around multiples of
// the divisor, for power-of-two divisors (the mask) and others (the multiplications).
TEST(PhaseReduction, IsTheFlooredRemainderForEveryPhase) {
  const int32_t phases[] = {0,      1,         -1,        255,        256,        -256,      1023,
                            -1024,  3071,      -3073,     123456789,  -987654321, std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1};
  for (const uint32_t divisor : {256u, 1024u, 3072u, 5120u, 7168u, 11264u, 15360u, 16384u, 768u, 3840u}) {
    const PhaseReduction reduce(divisor);
    auto expected = [divisor](int64_t phase) {
      return static_cast<uint32_t>(((phase % divisor) + divisor) % divisor);
    };
    for (const int32_t phase : phases) {
      ASSERT_EQ(reduce(phase), expected(phase)) << phase << " mod " << divisor;
    }
    for (int32_t phase = -3 * static_cast<int32_t>(divisor) - 5; phase < 3 * static_cast<int32_t>(divisor) + 5; ++phase) {
      ASSERT_EQ(reduce(phase), expected(phase)) << phase << " mod " << divisor;
    }
  }
}

class FineWaveTable : public ::testing::TestWithParam<int32_t> {
 protected:
  static void SetUpTestSuite() {
    toolkit::BuildWaveTables(wide);
    toolkit::BuildWaveTables(tile);
  }
  static inline toolkit::WaveTable wide;
  static inline toolkit::TileWaveTable tile;
};

// Phase K i is entry i, and every phase between lies on the line between its two neighbours, within a half.
TEST_P(FineWaveTable, HoldsTheTableAtEveryKthPhaseAndTheLineBetween) {
  const int32_t scale = GetParam();
  const toolkit::FineWaveTable fineWide = toolkit::RefineWaveTable(wide, scale);
  const toolkit::FineTileWaveTable fineTile = toolkit::RefineWaveTable(tile, scale);
  ASSERT_EQ(fineWide.phases, 1024 * scale);
  ASSERT_EQ(fineTile.phases, 256 * scale);
  auto check = [scale](const auto& fine, auto coarse, int32_t phases, const char* name) {
    for (int32_t shape = 0; shape < 4; ++shape) {
      for (int32_t i = 0; i < phases; ++i) {
        const int32_t from = coarse(shape, i), to = coarse(shape, (i + 1) % phases);
        ASSERT_EQ(fine.Wave(shape, scale * i), from) << name << " shape " << shape << " entry " << i;
        // Negative phases and phases past the end wrap as the table's do.
        ASSERT_EQ(fine.Wave(shape, scale * (i - 3 * phases)), from) << name << " shape " << shape << " entry " << i;
        for (int32_t j = 1; j < scale; ++j) {
          const int32_t twice = 2 * scale * fine.Wave(shape, scale * i + j);
          const int32_t line = 2 * (from * (scale - j) + to * j);
          ASSERT_LE(std::abs(twice - line), scale) << name << " shape " << shape << " phase " << scale * i + j;
        }
      }
    }
  };
  check(fineWide, [](int32_t s, int32_t p) { return toolkit::Wave(wide, s, p); }, 1024, "1024");
  check(fineTile, [](int32_t s, int32_t p) { return toolkit::Wave(tile, s, p); }, 256, "256");
}

INSTANTIATE_TEST_SUITE_P(Scales, FineWaveTable, ::testing::Values(1, 2, 3, 4, 7, 16));

// The halfway phase of a step of one rounds to the even neighbour, as the table itself rounds; symmetric shapes
// stay symmetric.
TEST(FineWaveTableRounding, TiesGoToEvenAndTheSineStaysOdd) {
  toolkit::WaveTable wide;
  toolkit::BuildWaveTables(wide);
  const toolkit::FineWaveTable fine = toolkit::RefineWaveTable(wide, 2);
  // Sine entries 1 and 2 are 3 and 6: halfway 4.5 rounds to 4.
  ASSERT_EQ(toolkit::Wave(wide, 0, 1), 3);
  ASSERT_EQ(toolkit::Wave(wide, 0, 2), 6);
  EXPECT_EQ(fine.Wave(0, 3), 4);
  for (int32_t phase = 0; phase < fine.phases; ++phase) {
    ASSERT_EQ(fine.Wave(0, phase), -fine.Wave(0, -phase)) << phase;
  }
  EXPECT_THROW(toolkit::RefineWaveTable(wide, 0), std::invalid_argument);
  EXPECT_THROW(toolkit::RefineWaveTable(wide, 17), std::invalid_argument);
}

}  // namespace
