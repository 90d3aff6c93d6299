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
  __m256i phases;    // a refined shape's phases less one: they are scale times the table's
  __m256i peak;      // the refined triangle's: scale times the table's 511, where it stops rising
  __m256i fall;      // scale times the table's 1023, from where it has fallen back
};

// tablePhases: the table's phases a shape, a power of two.
__attribute__((target("avx2"))) inline FineScale FineScaleOf(int32_t shift, int32_t tablePhases) {
  const int32_t scale = 1 << shift;
  return {_mm_cvtsi32_si128(shift), All(scale - 1), All(shift == 0 ? 0 : scale / 2 - 1), All(shift == 0 ? 0 : 1),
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
  const __m256i masked = _mm256_and_si256(phase, scale.phases);
  const __m128i low = _mm256_castsi256_si128(masked), high = _mm256_extracti128_si256(masked, 1);
  const auto p01 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
  const auto p23 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
  const auto p45 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
  const auto p67 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
  auto first = [](uint64_t pair) { return static_cast<uint32_t>(pair); };
  return _mm256_setr_epi32(shape[first(p01)], shape[p01 >> 32], shape[first(p23)], shape[p23 >> 32],
                           shape[first(p45)], shape[p45 >> 32], shape[first(p67)], shape[p67 >> 32]);
}

// The refined shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root) at eight fine phases, worked out.
PICTUREGEN_AVX2_INLINE __m256i FineWaveOf(int32_t shape, const FineScale& scale, __m256i phase) {
  const __m256i entry = _mm256_sra_epi32(phase, scale.shift), within = _mm256_and_si256(phase, scale.within);
  const __m256i from = WaveOf(shape, entry), to = WaveOf(shape, Add(entry, All(1)));
  // Neighbouring entries differ by less than 2^15, and the place is below 2^15: one 16-bit multiply-add weighs
  // their difference, whose high half (0 or -1) meets the place's, which is 0.
  const __m256i weighed = Add(_mm256_sll_epi32(from, scale.shift), _mm256_madd_epi16(Sub(to, from), within));
  return RoundedOverScale(scale, weighed);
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

// The refined shape `shape` at eight fine phases the quicker way: looked up in `entries`, its refined phases, for
// the sine and the root, whose two neighbouring entries cost more to work out than eight loads; worked out for
// the parabola, and for the triangle in one piece. Only for the 1024-phase table.
PICTUREGEN_AVX2_INLINE __m256i FineWaveAt(int32_t shape, const int32_t* entries, const FineScale& scale,
                                          __m256i phase) {
  if (shape == 1) return FineTriangle(scale, phase);
  return shape == 0 || shape == 3 ? FineLookEach(entries, scale, phase) : FineWaveOf(shape, scale, phase);
}

}  // namespace toolkit::avx2

#endif
