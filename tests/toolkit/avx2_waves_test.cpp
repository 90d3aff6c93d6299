/*
 * Checks three AVX2 ways of getting a wave value, eight phases at a time, against the scalar
 * toolkit::Wave on the same table. WavesAt stores the lanes of all three into plain arrays, and
 * the test walks the four shapes and compares lane by lane. The table must be built first, since
 * the looked-up lanes and the expected values both come from it.
 */
#include "toolkit/fast/avx2_waves.h"

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <cstdint>

#include "toolkit/wavetable.h"

namespace {

// Eight lanes of every shape at phases start..start + 7: computed where WaveAt computes them, computed with no
// table at all, and looked up.
__attribute__((target("avx2"))) void WavesAt(const toolkit::WaveTable& table, int32_t shape, int32_t start,
                                             int32_t* computed, int32_t* workedOut, int32_t* looked) {
  const int32_t* entries = toolkit::Shape(table, shape);
  const __m256i phase = _mm256_add_epi32(_mm256_set1_epi32(start), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(computed), toolkit::avx2::WaveAt(shape, entries, phase));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(workedOut), toolkit::avx2::WaveOf(shape, phase));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(looked), toolkit::avx2::LookEach(entries, phase));
}

TEST(Avx2Waves, EveryShapeGivesTheTablesEntryAtEveryPhaseNegativeOnesIncluded) {
  if (!toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  static toolkit::WaveTable table;
  toolkit::BuildWaveTables(table);
  for (int32_t shape = 0; shape < 4; ++shape) {
    // 512 groups of eight cover phases -2048 to 2047 without gap or overlap, so negative phases
    // have to land on the same entries as in the scalar look-up.
    for (int32_t start = -2048; start < 2048; start += 8) {
      int32_t computed[8], workedOut[8], looked[8];
      WavesAt(table, shape, start, computed, workedOut, looked);
      for (int lane = 0; lane < 8; ++lane) {
        const int32_t expected = toolkit::Wave(table, shape, start + lane);
        ASSERT_EQ(computed[lane], expected) << "shape " << shape << " phase " << start + lane;
        ASSERT_EQ(workedOut[lane], expected) << "shape " << shape << " phase " << start + lane;
        ASSERT_EQ(looked[lane], expected) << "shape " << shape << " phase " << start + lane;
      }
    }
  }
}

}  // namespace

#endif
