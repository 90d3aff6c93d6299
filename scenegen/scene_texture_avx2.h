#pragma once
// What scenegen's two AVX2 forms, the design's rows and the fine ones, share: the lateral terms of eight pixels
// read from their plan's words, and a colour channel from a brightness. Usable only from functions compiled for
// AVX2 (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_lanes.h"

namespace scenegen::avx2 {

// An octave's lateral terms of eight pixels: the words of TexturePlan::Lateral or FineTexturePlan::Lateral.
struct LateralTerms {
  __m256i pairSumAndU6Phase, u5AndU2;
};

// The terms of two pixels, one in each half.
template <class Lateral>
PICTUREGEN_AVX2_INLINE __m256i LoadPair(const Lateral* low, const Lateral* high) {
  static_assert(sizeof(Lateral) == 8);
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The lateral terms of eight pixels in octaves o and o + 1, from each pixel's eight octaves: one 16-byte load for
// two pixels' halves, turned from pixels into terms.
template <class Lateral>
PICTUREGEN_AVX2_INLINE void LookLaterals(const Lateral* const (&pixel)[8], int o, LateralTerms& first,
                                         LateralTerms& second) {
  const __m256i r0 = LoadPair(pixel[0] + o, pixel[4] + o), r1 = LoadPair(pixel[1] + o, pixel[5] + o);
  const __m256i r2 = LoadPair(pixel[2] + o, pixel[6] + o), r3 = LoadPair(pixel[3] + o, pixel[7] + o);
  const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
  const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
  first = {_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1)};
  second = {_mm256_unpacklo_epi64(t2, t3), _mm256_unpackhi_epi64(t2, t3)};
}

PICTUREGEN_AVX2_INLINE __m256i Clamp(__m256i value) {
  return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), toolkit::avx2::All(255));
}

// A channel, brightness x factor / 255 + offset clamped to 0..255.
PICTUREGEN_AVX2_INLINE __m256i Tint(__m256i brightness, int32_t factor, int32_t offset) {
  using toolkit::avx2::All;
  return Clamp(_mm256_add_epi32(toolkit::avx2::Divide<255>(_mm256_mullo_epi32(brightness, All(factor))), All(offset)));
}

// The two colour brightnesses of eight pixels from their words of the sine at a phase (high half) and at the
// phase + 128 (low half).
PICTUREGEN_AVX2_INLINE void Brightnesses(__m256i sines, __m256i& brightness, __m256i& blueBrightness) {
  using toolkit::avx2::Add;
  using toolkit::avx2::All;
  using toolkit::avx2::Divide;
  brightness = Add(Divide<8>(_mm256_srai_epi32(sines, 16)), All(192));
  blueBrightness = Add(Divide<8>(_mm256_srai_epi32(_mm256_slli_epi32(sines, 16), 16)), All(192));
}

}  // namespace scenegen::avx2

#endif
