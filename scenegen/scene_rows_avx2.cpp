// The row kernel eight pixels to a vector. Only the functions here carry the AVX2 target, so nothing else in the
// program needs the instruction set.

#include "scenegen/scene_rows.h"

#if PICTUREGEN_AVX2

#include "toolkit/avx2_divide.h"
#include "toolkit/avx2_lanes.h"

namespace scenegen {

namespace {

using toolkit::avx2::All;
using toolkit::avx2::Divide;
using toolkit::avx2::StoreRgb;

// Eight table look-ups. Eight scalar loads ran faster than the gather instruction on the processors we measured.
PICTUREGEN_AVX2_INLINE __m256i Look(const int32_t* shape, __m256i phase) {
  alignas(32) uint32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(phase, All(1023)));
  return _mm256_setr_epi32(shape[at[0]], shape[at[1]], shape[at[2]], shape[at[3]], shape[at[4]], shape[at[5]],
                           shape[at[6]], shape[at[7]]);
}

struct LateralTerms {
  __m256i pairSum, u2, u5, u6Phase;
};

// The terms of two pixels, one in each half.
PICTUREGEN_AVX2_INLINE __m256i LoadPair(const TexturePlan::Lateral* low, const TexturePlan::Lateral* high) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The eight pixels' lateral terms, all octaves of a pixel together.
using PixelLaterals = const TexturePlan::Lateral* [8];

// The four lateral terms of eight pixels in octave o: one 16-byte load each, turned from pixels into terms.
PICTUREGEN_AVX2_INLINE LateralTerms LookLateral(const PixelLaterals& pixel, int o) {
  const __m256i r0 = LoadPair(pixel[0] + o, pixel[4] + o), r1 = LoadPair(pixel[1] + o, pixel[5] + o);
  const __m256i r2 = LoadPair(pixel[2] + o, pixel[6] + o), r3 = LoadPair(pixel[3] + o, pixel[7] + o);
  const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
  const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
  return {_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1), _mm256_unpacklo_epi64(t2, t3),
          _mm256_unpackhi_epi64(t2, t3)};
}

PICTUREGEN_AVX2_INLINE __m256i Clamp(__m256i value) {
  return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), All(255));
}

// One octave for eight pixels. The first starts from acc = 0, which makes U1 and U2 zero.
template <bool kFirst>
PICTUREGEN_AVX2_INLINE __m256i Octave(const TexturePlan& plan, int o, const OctaveRowTerms& term,
                                       const PixelLaterals& pixel, __m256i acc) {
  const TexturePlan::Octave& octave = plan.octave[o];
  const LateralTerms lateral = LookLateral(pixel, o);
  const __m256i s = Divide<2>(_mm256_add_epi32(All(term.pairSum), lateral.pairSum));
  const __m256i U3 = Look(plan.sine, s);
  const __m256i U4 = Look(octave.u4Shape, _mm256_sub_epi32(_mm256_add_epi32(All(term.u4Phase), acc), U3));
  const __m256i u6Phase =
      _mm256_add_epi32(_mm256_add_epi32(All(term.u6Phase), lateral.u6Phase), _mm256_add_epi32(s, acc));
  const __m256i U6 = Look(octave.u6Shape, u6Phase);
  __m256i sum = _mm256_add_epi32(_mm256_sub_epi32(acc, U6), _mm256_add_epi32(lateral.u5, U4));
  if constexpr (!kFirst) {
    const __m256i w1 = Look(octave.u1Shape, _mm256_add_epi32(All(term.u1Phase), s));
    const __m256i U1 = Divide<500>(_mm256_mullo_epi32(w1, acc));
    const __m256i U2 = Divide<500>(_mm256_mullo_epi32(lateral.u2, acc));
    sum = _mm256_add_epi32(sum, _mm256_add_epi32(U2, U1));
  }
  return Divide<3>(sum);
}

PICTUREGEN_AVX2_INLINE __m256i Tint(__m256i brightness, int32_t factor, int32_t offset) {
  return Clamp(_mm256_add_epi32(Divide<255>(_mm256_mullo_epi32(brightness, All(factor))), All(offset)));
}

}  // namespace

__attribute__((target("avx2"))) void SceneRowPixelsAvx2(const TexturePlan& plan, const SceneRowInputs& in,
                                                         uint8_t* rgb) {
  const SceneRow& row = in.row;
  const std::array<OctaveRowTerms, 8> terms = RowTerms(plan, row.depth);
  const bool allTextured = in.y > kHorizonRow;
  const __m256i bandRed = All(in.band.red), bandGreen = All(in.band.green), bandBlue = All(in.band.blue);
  const __m256i y = All(in.y);
  const __m256i columnCursor = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), All(row.depth));
  for (int32_t x0 = 0; x0 < kPictureWidth; x0 += 8, rgb += 24) {
    __m256i textured = _mm256_set1_epi32(-1);
    if (!allTextured) {
      const __m128i outline = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.profile->data() + x0));
      textured = _mm256_cmpgt_epi32(_mm256_cvtepi16_epi32(outline), y);
      if (_mm256_testz_si256(textured, textured)) {
        StoreRgb(bandRed, bandGreen, bandBlue, rgb);
        continue;
      }
    }
    // The lateral phase is the same in every octave; only the tables change.
    const __m256i cursor = _mm256_add_epi32(All(row.lateralCursor + row.depth * x0), columnCursor);
    alignas(32) uint32_t phase[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(phase),
                       _mm256_and_si256(Divide<256>(cursor), All(kLateralPhases - 1)));
    PixelLaterals pixel;
    for (int i = 0; i < 8; ++i) pixel[i] = plan.lateral[phase[i]].data();
    __m256i acc = Octave<true>(plan, 0, terms[0], pixel, _mm256_setzero_si256());
#pragma GCC unroll 8
    for (int o = 1; o < 8; ++o) acc = Octave<false>(plan, o, terms[o], pixel, acc);
    const __m256i brightness = _mm256_add_epi32(Divide<8>(Look(plan.sine, acc)), All(192));
    const __m256i blueBrightness =
        _mm256_add_epi32(Divide<8>(Look(plan.sine, _mm256_add_epi32(acc, All(128)))), All(192));
    const __m256i red = _mm256_blendv_epi8(bandRed, Tint(brightness, row.RF, row.RO), textured);
    const __m256i green = _mm256_blendv_epi8(bandGreen, Tint(brightness, row.GF, row.GO), textured);
    const __m256i blue = _mm256_blendv_epi8(bandBlue, Tint(blueBrightness, row.BF, row.BO), textured);
    StoreRgb(red, green, blue, rgb);
  }
}

}  // namespace scenegen

#endif
