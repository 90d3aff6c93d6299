#pragma once
// Signed 32-bit division by a constant for eight AVX2 lanes at once, truncating toward zero exactly as C++'s
// "/" does for every dividend: a multiply by a magic number, a shift, and a correction for negative dividends.
// Usable only from functions compiled for AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

namespace toolkit::avx2 {

struct DivisionMagic {
  int32_t multiplier;
  int shift;
};

// The smallest magic multiplier and shift for a divisor of 2 or more (the classic search over shifts).
constexpr DivisionMagic MagicFor(int32_t divisor) {
  const uint32_t two31 = 0x80000000u;
  const auto d = static_cast<uint32_t>(divisor);
  const uint32_t nc = two31 - 1 - two31 % d;  // the largest dividend for which the rounding is right
  int p = 31;
  uint32_t q1 = two31 / nc, r1 = two31 - q1 * nc;
  uint32_t q2 = two31 / d, r2 = two31 - q2 * d;
  uint32_t delta = 0;
  do {
    ++p;
    q1 *= 2;
    r1 *= 2;
    if (r1 >= nc) {
      ++q1;
      r1 -= nc;
    }
    q2 *= 2;
    r2 *= 2;
    if (r2 >= d) {
      ++q2;
      r2 -= d;
    }
    delta = d - r2;
  } while (q1 < delta || (q1 == delta && r1 == 0));
  return {static_cast<int32_t>(q2 + 1), p - 32};
}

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

}  // namespace toolkit::avx2

#endif
