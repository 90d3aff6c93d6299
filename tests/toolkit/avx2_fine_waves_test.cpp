#include "toolkit/fast/avx2_fine_waves.h"

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <cstdint>

#include "toolkit/fine_wavetable.h"
#include "toolkit/wavetable.h"

namespace {

// Eight lanes of a refined shape at fine phases start..start + 7: as the rows take them, and looked up; and at
// the eight phases K (start..start + 7), on the table's entries, worked out.
__attribute__((target("avx2"))) void FineWavesAt(const toolkit::FineWaveTable& fine, int32_t shift, int32_t shape,
                                                 int32_t start, int32_t* quicker, int32_t* looked, int32_t* onEntries) {
  const toolkit::avx2::FineScale scale = toolkit::avx2::FineScaleOf(shift, toolkit::WaveTable::kPhases);
  const __m256i phase = _mm256_add_epi32(_mm256_set1_epi32(start), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(quicker),
                      toolkit::avx2::FineWaveAt(shape, fine.Shape(shape), scale, phase));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(looked), toolkit::avx2::FineLookEach(fine.Shape(shape), scale, phase));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(onEntries),
                      toolkit::avx2::FineWaveOnEntries(shape, scale, _mm256_slli_epi32(phase, shift)));
}

// Every form gives the refined table's entry at every fine phase of every shape, a turn and a half either side
// of zero, at every scale that is a power of two; the form for the table's entries at K times each of those
// phases.
TEST(Avx2FineWaves, EveryShapeGivesTheRefinedEntryAtEveryPhase) {
  if (!toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  static toolkit::WaveTable table;
  toolkit::BuildWaveTables(table);
  for (int32_t shift = 0; shift <= 4; ++shift) {
    const toolkit::FineWaveTable fine = toolkit::RefineWaveTable(table, 1 << shift);
    for (int32_t shape = 0; shape < 4; ++shape) {
      for (int32_t start = -3 * fine.phases / 2; start < 3 * fine.phases / 2; start += 8) {
        int32_t quicker[8], looked[8], onEntries[8];
        FineWavesAt(fine, shift, shape, start, quicker, looked, onEntries);
        for (int lane = 0; lane < 8; ++lane) {
          const int32_t expected = fine.Wave(shape, start + lane);
          ASSERT_EQ(quicker[lane], expected) << "scale " << (1 << shift) << " shape " << shape << " phase " << start + lane;
          ASSERT_EQ(looked[lane], expected) << "scale " << (1 << shift) << " shape " << shape << " phase " << start + lane;
          ASSERT_EQ(onEntries[lane], fine.Wave(shape, (start + lane) * (1 << shift)))
              << "scale " << (1 << shift) << " shape " << shape << " phase " << (start + lane) * (1 << shift);
        }
      }
    }
  }
}

}  // namespace

#endif
