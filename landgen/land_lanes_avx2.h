#pragma once
// The packed column terms of landgen's field (LandPlan::columns, FineLandPlan::columns) for eight AVX2 lanes: the
// design's rows and the fine rows read them alike. Usable only from functions compiled for AVX2
// (target("avx2")) that run where the processor has it.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <immintrin.h>

#include <cstdint>

#include "toolkit/fast/avx2_lanes.h"

namespace landgen::avx2 {

// The signed field of the given width whose lowest bit is at the given place.
template <int kLow, int kWidth>
PICTUREGEN_AVX2_INLINE __m256i Field(__m256i packed) {
  return _mm256_srai_epi32(_mm256_slli_epi32(packed, 32 - kLow - kWidth), 32 - kWidth);
}

// Four column terms of two samples, one in each half.
PICTUREGEN_AVX2_INLINE __m256i LoadPair(const uint32_t* low, const uint32_t* high) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The column terms of the eight samples in octaves o..o + 3, one vector an octave: a 16-byte load for two
// samples' halves, turned from samples into octaves.
PICTUREGEN_AVX2_INLINE void LookColumns(const uint32_t* const (&sample)[8], int o, __m256i (&packed)[4]) {
  const __m256i r0 = LoadPair(sample[0] + o, sample[4] + o), r1 = LoadPair(sample[1] + o, sample[5] + o);
  const __m256i r2 = LoadPair(sample[2] + o, sample[6] + o), r3 = LoadPair(sample[3] + o, sample[7] + o);
  const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
  const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
  packed[0] = _mm256_unpacklo_epi64(t0, t1);
  packed[1] = _mm256_unpackhi_epi64(t0, t1);
  packed[2] = _mm256_unpacklo_epi64(t2, t3);
  packed[3] = _mm256_unpackhi_epi64(t2, t3);
}

}  // namespace landgen::avx2

#endif
