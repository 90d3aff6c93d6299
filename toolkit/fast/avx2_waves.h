#pragma once
// The 1024-phase wave table's shapes for eight AVX2 lanes at once: each lane's entry looked up, or for the
// triangle, the parabola and the root worked out, which costs fewer steps than eight loads. Usable only from
// functions compiled for AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/fast/avx2_lanes.h"

namespace toolkit::avx2 {

// Eight look-ups, each phase masked to its low ten bits. The phases leave the vector two at a time and the
// entries come back one by one: both the gather instruction and taking the phases out one at a time ran slower
// on the processors we measured.
PICTUREGEN_AVX2_INLINE __m256i LookEachMasked(const int32_t* shape, __m256i masked);
PICTUREGEN_AVX2_INLINE __m256i LookEach(const int32_t* shape, __m256i phase) {
  return LookEachMasked(shape, _mm256_and_si256(phase, All(1023)));
}

// The same for phases already masked to the shape's length, whatever it is.
PICTUREGEN_AVX2_INLINE __m256i LookEachMasked(const int32_t* shape, __m256i masked) {
  const __m128i low = _mm256_castsi256_si128(masked), high = _mm256_extracti128_si256(masked, 1);
  const auto p01 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
  const auto p23 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
  const auto p45 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
  const auto p67 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
  auto first = [](uint64_t pair) { return static_cast<uint32_t>(pair); };
  return _mm256_setr_epi32(shape[first(p01)], shape[p01 >> 32], shape[first(p23)], shape[p23 >> 32],
                           shape[first(p45)], shape[p45 >> 32], shape[first(p67)], shape[p67 >> 32]);
}

// The triangle, the parabola and the root rise over phases 0..511 and fall back symmetrically: each is a
// function of the phase folded onto 0..511.
PICTUREGEN_AVX2_INLINE __m256i Folded(__m256i phase) {
  const __m256i masked = _mm256_and_si256(phase, All(1023));
  return _mm256_min_epi32(masked, _mm256_xor_si256(masked, All(1023)));
}

// The wave of table shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root; `entries` its 1024 entries) at eight
// phases, as the table gives it.
PICTUREGEN_AVX2_INLINE __m256i WaveAt(int32_t shape, const int32_t* entries, __m256i phase) {
  switch (shape) {
    case 1:  // 2 i - 512
      return Sub(_mm256_slli_epi32(Folded(phase), 1), All(512));
    case 2: {  // i² / 256 - 512; i is below 512, so one 16-bit multiply-add squares it
      const __m256i i = Folded(phase);
      return Sub(_mm256_srli_epi32(_mm256_madd_epi16(i, i), 8), All(512));
    }
    case 3: {  // the nearest integer to the root of 2048 i, less 512: a root in single precision is never near
               // enough a half to round to the other side
      const __m256i radicand = _mm256_slli_epi32(Folded(phase), 11);
      return Sub(_mm256_cvtps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(radicand))), All(512));
    }
    default:
      return LookEach(entries, phase);
  }
}

// The sine shape at eight phases, worked out with no table: its quarter waves are one cosine, an even polynomial
// of degree 6 in the distance d from the peak, fitted by least squares. It is out by up to 0.007 between the
// phases, but at each of the 257 phases it takes it rounds to the table's entry (the tests check every phase);
// the second half is the first negated.
PICTUREGEN_AVX2_INLINE __m256i SineAt(__m256i phase) {
  const __m256 d = _mm256_cvtepi32_ps(Sub(_mm256_and_si256(phase, All(511)), All(256)));
  const __m256 d2 = _mm256_mul_ps(d, d);
  __m256 peak = _mm256_set1_ps(-3.466290568378966e-14f);
  for (const float coefficient : {3.00470652803142e-08f, -0.009617527946829796f, 510.99371337890625f}) {
    peak = _mm256_add_ps(_mm256_mul_ps(peak, d2), _mm256_set1_ps(coefficient));
  }
  // Phase bit 9 moved to the sign: negative over the second half. Where the phase's ten bits are all zero the
  // wave is zero, as the sign instruction makes it.
  return _mm256_sign_epi32(_mm256_cvtps_epi32(peak), _mm256_slli_epi32(phase, 22));
}

// The wave of any table shape (0 sine, 1 triangle, 2 parabola, 3 root) at eight phases, worked out with no table.
PICTUREGEN_AVX2_INLINE __m256i WaveOf(int32_t shape, __m256i phase) {
  return shape == 0 ? SineAt(phase) : WaveAt(shape, nullptr, phase);  // WaveAt reads its table for the sine only
}

}  // namespace toolkit::avx2

#endif
