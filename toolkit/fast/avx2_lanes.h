#pragma once
// What the AVX2 forms of the programs share: eight signed 32-bit lanes, one a column or a sample. Usable only
// from functions compiled for AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#define PICTUREGEN_AVX2_INLINE inline __attribute__((target("avx2"), always_inline))

namespace toolkit::avx2 {

// The value in every lane.
PICTUREGEN_AVX2_INLINE __m256i All(int32_t value) { return _mm256_set1_epi32(value); }

PICTUREGEN_AVX2_INLINE __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
PICTUREGEN_AVX2_INLINE __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
// The low 32 bits of each lane's product.
PICTUREGEN_AVX2_INLINE __m256i Times(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }

// Eight neighbouring values.
PICTUREGEN_AVX2_INLINE __m256i Load(const int32_t* values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

// Eight neighbouring 16-bit values, widened.
PICTUREGEN_AVX2_INLINE __m256i Load(const int16_t* values) {
  return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)));
}

// Eight look-ups in a shape of kPhases entries, a power of two; the phases are masked on their low bits, so
// negative phases wrap as in the plain look-up.
template <int kPhases = 1024>
PICTUREGEN_AVX2_INLINE __m256i Look(const int32_t* shape, __m256i phase) {
  static_assert((kPhases & (kPhases - 1)) == 0);
  return _mm256_i32gather_epi32(shape, _mm256_and_si256(phase, All(kPhases - 1)), 4);
}

// Eight pixels whose red, green and blue are the low bytes of three vectors' lanes, stored as 24 bytes R, G, B,
// R, G, B, ...
PICTUREGEN_AVX2_INLINE void StoreRgb(__m256i red, __m256i green, __m256i blue, uint8_t* rgb) {
  const __m256i low = All(255);
  const __m256i pixels = _mm256_or_si256(_mm256_and_si256(red, low),
                                         _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(green, low), 8),
                                                         _mm256_slli_epi32(_mm256_and_si256(blue, low), 16)));
  // Within each half: the three colour bytes of its four pixels packed into the first twelve bytes.
  const __m256i packed = _mm256_shuffle_epi8(
      pixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                               0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  const __m128i first = _mm256_castsi256_si128(packed), second = _mm256_extracti128_si256(packed, 1);
  const int32_t firstTail = _mm_extract_epi32(first, 2), secondTail = _mm_extract_epi32(second, 2);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb), first);
  std::memcpy(rgb + 8, &firstTail, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 12), second);
  std::memcpy(rgb + 20, &secondTail, 4);
}

}  // namespace toolkit::avx2

#endif
