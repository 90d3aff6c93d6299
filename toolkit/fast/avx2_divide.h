#pragma once
// Signed 32-bit division by a constant for eight AVX2 lanes at once, truncating toward zero exactly as C++'s
// "/" does for every dividend: a multiply by a magic number, a shift, and a correction for negative dividends.
// Usable only from functions compiled for AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/fast/lane_bounds.h"

namespace toolkit::avx2 {

using lanes::BoundsOfEightOctaves;
using lanes::DivisionMagic;
using lanes::kFactorLimit;
using lanes::kWaveLimit;
using lanes::MagicFor;
using lanes::OctaveBounds;


// The high 32 bits of each lane's signed 64-bit product with the multiplier.
__attribute__((target("avx2"))) inline __m256i MultiplyHigh(__m256i n, int32_t multiplier) {
  const __m256i m = _mm256_set1_epi32(multiplier);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(n, m), 32);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(n, 32), m);
  return _mm256_blend_epi32(even, odd, 0b10101010);
}

// n / kDivisor in every lane, for a divisor of 2 or more.
template <int32_t kDivisor>
__attribute__((target("avx2"))) inline __m256i Divide(__m256i n) {
  static_assert(kDivisor >= 2);
  if constexpr ((kDivisor & (kDivisor - 1)) == 0) {
    constexpr int shift = __builtin_ctz(static_cast<unsigned>(kDivisor));
    const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(n, 31), 32 - shift);  // divisor - 1 where n < 0
    return _mm256_srai_epi32(_mm256_add_epi32(n, bias), shift);
  } else {
    constexpr DivisionMagic magic = MagicFor(kDivisor);
    __m256i q = MultiplyHigh(n, magic.multiplier);
    if constexpr (magic.multiplier < 0) q = _mm256_add_epi32(q, n);
    if constexpr (magic.shift > 0) q = _mm256_srai_epi32(q, magic.shift);
    return _mm256_add_epi32(q, _mm256_srli_epi32(n, 31));  // one up where n < 0: toward zero
  }
}

// n / kDivisor in every lane, for dividends that fit 16 bits (-32768..32767) and a divisor of 3 or more: one
// 16-bit multiply-high of each half of the lane by the magic number, where the high half, 0 or -1, turns into
// the sign of the low half's quotient. Fewer steps than Divide, and a shorter wait for the result.
template <int32_t kDivisor>
__attribute__((target("avx2"))) inline __m256i DivideShort(__m256i n) {
  constexpr DivisionMagic magic = MagicFor(kDivisor, 16);
  static_assert(kDivisor >= 3 && magic.multiplier < 0x8000, "a multiplier that needs the dividend added back");
  __m256i q = _mm256_mulhi_epi16(n, _mm256_set1_epi32(magic.multiplier * 0x10001));
  if constexpr (magic.shift > 0) q = _mm256_srai_epi32(q, magic.shift);
  return _mm256_add_epi32(q, _mm256_srli_epi32(n, 31));
}

// wave / 500 in single precision, as WaveProductOver500 takes it.
__attribute__((target("avx2"))) inline __m256 WaveOver500(__m256i wave) {
  return _mm256_mul_ps(_mm256_cvtepi32_ps(wave), _mm256_set1_ps(1.0f / 500));
}

// (wave x factor) / 500 in every lane, truncated toward zero as C++ does, from WaveOver500(wave) and the factor
// in single precision: one multiply and one truncation, a shorter wait than the integer product and division.
// Exact for every wave value and factor within kWaveLimit and kFactorLimit (the tests check each pair).
__attribute__((target("avx2"))) inline __m256i WaveProductOver500(__m256 waveOver500, __m256 factor) {
  return _mm256_cvttps_epi32(_mm256_mul_ps(waveOver500, factor));
}

}  // namespace toolkit::avx2

#endif
