// The row kernel eight pixels to a vector. Only the functions here carry the AVX2 target, so nothing else in the
// program needs the instruction set.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "scenegen/scene_rows.h"
#include "toolkit/avx2_divide.h"

#define AVX2_INLINE static inline __attribute__((target("avx2"), always_inline))

namespace scenegen {

namespace {

constexpr int32_t kHorizonRow = 320;

AVX2_INLINE __m256i Splat(int32_t value) { return _mm256_set1_epi32(value); }

// Eight table look-ups. Eight scalar loads ran faster than the gather instruction on the processors we measured.
AVX2_INLINE __m256i Look(const int32_t* shape, __m256i phase) {
  alignas(32) uint32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(phase, Splat(1023)));
  return _mm256_setr_epi32(shape[at[0]], shape[at[1]], shape[at[2]], shape[at[3]], shape[at[4]], shape[at[5]],
                           shape[at[6]], shape[at[7]]);
}

struct LateralTerms {
  __m256i pairSum, u2, u5, u6Phase;
};

// The terms of two pixels, one in each half.
AVX2_INLINE __m256i LoadPair(const TexturePlan::Lateral* low, const TexturePlan::Lateral* high) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The four lateral terms of eight pixels: one 16-byte load each, turned from pixels into terms.
AVX2_INLINE LateralTerms LookLateral(const TexturePlan::Lateral* table, const uint32_t* phase) {
  const __m256i r0 = LoadPair(table + phase[0], table + phase[4]), r1 = LoadPair(table + phase[1], table + phase[5]);
  const __m256i r2 = LoadPair(table + phase[2], table + phase[6]), r3 = LoadPair(table + phase[3], table + phase[7]);
  const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
  const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
  return {_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1), _mm256_unpacklo_epi64(t2, t3),
          _mm256_unpackhi_epi64(t2, t3)};
}

using toolkit::avx2::Divide;

AVX2_INLINE __m256i Clamp(__m256i value) {
  return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), Splat(255));
}

// One octave for eight pixels. The first starts from acc = 0, which makes U1 and U2 zero.
template <bool kFirst>
AVX2_INLINE __m256i Octave(const TexturePlan& plan, int o, const OctaveRowTerms& term, const uint32_t* phase,
                           __m256i acc) {
  const TexturePlan::Octave& octave = plan.octave[o];
  const LateralTerms lateral = LookLateral(plan.lateral[o].data(), phase);
  const __m256i s = Divide<2>(_mm256_add_epi32(Splat(term.pairSum), lateral.pairSum));
  const __m256i U3 = Look(plan.sine, s);
  const __m256i U4 = Look(octave.u4Shape, _mm256_sub_epi32(_mm256_add_epi32(Splat(term.u4Phase), acc), U3));
  const __m256i u6Phase =
      _mm256_add_epi32(_mm256_add_epi32(Splat(term.u6Phase), lateral.u6Phase), _mm256_add_epi32(s, acc));
  const __m256i U6 = Look(octave.u6Shape, u6Phase);
  __m256i sum = _mm256_add_epi32(_mm256_sub_epi32(acc, U6), _mm256_add_epi32(lateral.u5, U4));
  if constexpr (!kFirst) {
    const __m256i w1 = Look(octave.u1Shape, _mm256_add_epi32(Splat(term.u1Phase), s));
    const __m256i U1 = Divide<500>(_mm256_mullo_epi32(w1, acc));
    const __m256i U2 = Divide<500>(_mm256_mullo_epi32(lateral.u2, acc));
    sum = _mm256_add_epi32(sum, _mm256_add_epi32(U2, U1));
  }
  return Divide<3>(sum);
}

AVX2_INLINE __m256i Tint(__m256i brightness, int32_t factor, int32_t offset) {
  return Clamp(_mm256_add_epi32(Divide<255>(_mm256_mullo_epi32(brightness, Splat(factor))), Splat(offset)));
}

// Eight pixels of red, green and blue lanes as 24 bytes, each the low byte of its lane.
AVX2_INLINE void StoreEight(uint8_t* rgb, __m256i red, __m256i green, __m256i blue) {
  const __m256i low = Splat(255);
  const __m256i packed =
      _mm256_or_si256(_mm256_and_si256(red, low), _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(green, low), 8),
                                                                  _mm256_slli_epi32(_mm256_and_si256(blue, low), 16)));
  // Drop every fourth byte within each half: four pixels become twelve bytes.
  const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                         0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  alignas(32) uint8_t bytes[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), _mm256_shuffle_epi8(packed, order));
  std::memcpy(rgb, bytes, 12);
  std::memcpy(rgb + 12, bytes + 16, 12);
}

}  // namespace

__attribute__((target("avx2"))) void SceneRowPixelsAvx2(const TexturePlan& plan, const SceneRowInputs& in,
                                                         uint8_t* rgb) {
  const SceneRow& row = in.row;
  const std::array<OctaveRowTerms, 8> terms = RowTerms(plan, row.depth);
  const bool allTextured = in.y > kHorizonRow;
  const __m256i bandRed = Splat(in.band.red), bandGreen = Splat(in.band.green), bandBlue = Splat(in.band.blue);
  const __m256i y = Splat(in.y);
  const __m256i columnCursor = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Splat(row.depth));
  for (int32_t x0 = 0; x0 < kSceneWidth; x0 += 8, rgb += 24) {
    __m256i textured = _mm256_set1_epi32(-1);
    if (!allTextured) {
      const __m128i outline = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.profile->data() + x0));
      textured = _mm256_cmpgt_epi32(_mm256_cvtepi16_epi32(outline), y);
      if (_mm256_testz_si256(textured, textured)) {
        StoreEight(rgb, bandRed, bandGreen, bandBlue);
        continue;
      }
    }
    // The lateral phase is the same in every octave; only the tables change.
    const __m256i cursor = _mm256_add_epi32(Splat(row.lateralCursor + row.depth * x0), columnCursor);
    alignas(32) uint32_t phase[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(phase),
                       _mm256_and_si256(Divide<256>(cursor), Splat(kLateralPhases - 1)));
    __m256i acc = Octave<true>(plan, 0, terms[0], phase, _mm256_setzero_si256());
    for (int o = 1; o < 8; ++o) acc = Octave<false>(plan, o, terms[o], phase, acc);
    const __m256i brightness = _mm256_add_epi32(Divide<8>(Look(plan.sine, acc)), Splat(192));
    const __m256i blueBrightness =
        _mm256_add_epi32(Divide<8>(Look(plan.sine, _mm256_add_epi32(acc, Splat(128)))), Splat(192));
    const __m256i red = _mm256_blendv_epi8(bandRed, Tint(brightness, row.RF, row.RO), textured);
    const __m256i green = _mm256_blendv_epi8(bandGreen, Tint(brightness, row.GF, row.GO), textured);
    const __m256i blue = _mm256_blendv_epi8(bandBlue, Tint(blueBrightness, row.BF, row.BO), textured);
    StoreEight(rgb, red, green, blue);
  }
}

}  // namespace scenegen

#endif
