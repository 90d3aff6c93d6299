#pragma once
// The refined wave table's shapes (fine_wavetable.h) for eight AVX2 lanes at once, for scales that are powers of
// two. Usable only from functions compiled for AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace toolkit::avx2 {

// A scale of 2^shift, as the lanes take it.
struct FineScale {
  __m128i shift;
  __m256i bias;      // scale / 2 - 1, or 0 at scale 1: the rounding's half, less the tie
  __m256i parity;    // 1, or 0 at scale 1: which bit of the quotient breaks a tie
  __m256i phases;    // a refined shape's phases less one: they are scale times the table's
  __m256i peak;      // the refined triangle's: scale times the table's 511, where it stops rising
  __m256i fall;      // scale times the table's 1023, from where it has fallen back
};

// tablePhases: the table's phases a shape, a power of two.
__attribute__((target("avx2"))) inline FineScale FineScaleOf(int32_t shift, int32_t tablePhases) {
  const int32_t scale = 1 << shift;
  return {_mm_cvtsi32_si128(shift), All(shift == 0 ? 0 : scale / 2 - 1), All(shift == 0 ? 0 : 1),
          All((tablePhases << shift) - 1), All((tablePhases / 2 - 1) << shift), All((tablePhases - 1) << shift)};
}

// v / scale to the nearest integer, ties to even.
PICTUREGEN_AVX2_INLINE __m256i RoundedOverScale(const FineScale& scale, __m256i v) {
  const __m256i tie = _mm256_and_si256(_mm256_sra_epi32(v, scale.shift), scale.parity);
  return _mm256_sra_epi32(Add(v, Add(scale.bias, tie)), scale.shift);
}

// n times the scale in every lane.
PICTUREGEN_AVX2_INLINE __m256i Scaled(const FineScale& scale, __m256i n) { return _mm256_sll_epi32(n, scale.shift); }

// Eight look-ups in a refined shape, one by one as LookEach.
PICTUREGEN_AVX2_INLINE __m256i FineLookEach(const int32_t* shape, const FineScale& scale, __m256i phase) {
  return LookEachMasked(shape, _mm256_and_si256(phase, scale.phases));
}

// The refined triangle of the 1024-phase table, in one piece: the table's rises by 2 a phase from -512 to 510 at
// phase 511, stays there to 512 and falls back to -512 at 1023, where it stays to the next phase 0; the line
// between its entries is that, scale times as long.
PICTUREGEN_AVX2_INLINE __m256i FineTriangle(const FineScale& scale, __m256i phase) {
  const __m256i masked = _mm256_and_si256(phase, scale.phases);
  const __m256i risen = _mm256_min_epi32(masked, Sub(scale.fall, masked));
  const __m256i held = _mm256_max_epi32(_mm256_min_epi32(risen, scale.peak), _mm256_setzero_si256());
  return Sub(RoundedOverScale(scale, Add(held, held)), All(512));
}

// The refined shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root) at eight fine phases: the triangle worked
// out in one piece, the others looked up in `entries`, the shape's refined phases, as working out both of their
// neighbouring entries and the line between was measured to cost more. Only for the 1024-phase table.
PICTUREGEN_AVX2_INLINE __m256i FineWaveAt(int32_t shape, const int32_t* entries, const FineScale& scale,
                                          __m256i phase) {
  return shape == 1 ? FineTriangle(scale, phase) : FineLookEach(entries, scale, phase);
}

// The refined shape at eight fine phases that are all K times a whole number, where it holds the table's own
// entries: worked out as the design's rows work the table out, with no look-up.
PICTUREGEN_AVX2_INLINE __m256i FineWaveOnEntries(int32_t shape, const FineScale& scale, __m256i phase) {
  return WaveOf(shape, _mm256_sra_epi32(phase, scale.shift));
}

}  // namespace toolkit::avx2

#endif
