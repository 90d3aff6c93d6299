#pragma once
// The refined wave table's shapes (fine_wavetable.h) for eight AVX2 lanes at once, worked out rather than looked
// up, for scales that are powers of two: the table's two neighbouring entries, each worked out as avx2_waves.h
// does, weighed on the line between them and rounded with ties to even. Usable only from functions compiled for
// AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/avx2_lanes.h"
#include "toolkit/avx2_waves.h"

namespace toolkit::avx2 {

// A scale of 2^shift, as the lanes take it.
struct FineScale {
  __m128i shift;
  __m256i within;    // scale - 1: a fine phase's place between two of the table's
  __m256i bias;      // scale / 2 - 1, or 0 at scale 1: the rounding's half, less the tie
  __m256i parity;    // 1, or 0 at scale 1: which bit of the quotient breaks a tie
};

__attribute__((target("avx2"))) inline FineScale FineScaleOf(int32_t shift) {
  const int32_t scale = 1 << shift;
  return {_mm_cvtsi32_si128(shift), All(scale - 1), All(shift == 0 ? 0 : scale / 2 - 1), All(shift == 0 ? 0 : 1)};
}

// n times the scale in every lane.
PICTUREGEN_AVX2_INLINE __m256i Scaled(const FineScale& scale, __m256i n) { return _mm256_sll_epi32(n, scale.shift); }

// The refined shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root) at eight fine phases.
PICTUREGEN_AVX2_INLINE __m256i FineWaveOf(int32_t shape, const FineScale& scale, __m256i phase) {
  const __m256i entry = _mm256_sra_epi32(phase, scale.shift), within = _mm256_and_si256(phase, scale.within);
  const __m256i from = WaveOf(shape, entry), to = WaveOf(shape, Add(entry, All(1)));
  // Neighbouring entries differ by less than 2^15, and the place is below 2^15: one 16-bit multiply-add weighs
  // their difference, whose high half (0 or -1) meets the place's, which is 0.
  const __m256i weighed = Add(_mm256_sll_epi32(from, scale.shift), _mm256_madd_epi16(Sub(to, from), within));
  const __m256i tie = _mm256_and_si256(_mm256_sra_epi32(weighed, scale.shift), scale.parity);
  return _mm256_sra_epi32(Add(weighed, Add(scale.bias, tie)), scale.shift);
}

}  // namespace toolkit::avx2

#endif
