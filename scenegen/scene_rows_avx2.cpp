// The row kernel eight pixels to a vector. Only the functions here carry the AVX2 target, so nothing else in the
// program needs the instruction set.

#include "scenegen/scene_rows.h"

#if PICTUREGEN_AVX2


#include "scenegen/scene_texture_avx2.h"
#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace scenegen {

namespace {

using toolkit::avx2::Add;
using toolkit::avx2::All;
using toolkit::avx2::Divide;
using toolkit::avx2::DivideShort;
using toolkit::avx2::LookEach;
using toolkit::avx2::StoreRgb;
using toolkit::avx2::Sub;
using toolkit::avx2::WaveAt;
using toolkit::avx2::WaveOver500;
using toolkit::avx2::WaveProductOver500;
using avx2::Brightnesses;
using avx2::LateralTerms;
using avx2::LookLaterals;
using avx2::Tint;

// The texture's octaves are the eight that BoundsOfEightOctaves bounds: acc - U6 + U5 + U4 + U2 + U1.
constexpr toolkit::avx2::OctaveBounds kBounds = toolkit::avx2::BoundsOfEightOctaves();
// So the sums fit 16 bits, and the accumulator is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= toolkit::avx2::kFactorLimit &&
              512 <= toolkit::avx2::kWaveLimit);

// The eight pixels' lateral terms, all octaves of a pixel together.
using PixelLaterals = const TexturePlan::Lateral* [8];

// One octave for eight pixels. The first starts from acc = 0, which makes U1 and U2 zero. Each sum adds the
// accumulator, and what waits for it, last: the chain from one octave's accumulator to the next is what the
// pixels wait on.
template <bool kFirst>
PICTUREGEN_AVX2_INLINE __m256i Octave(const TexturePlan& plan, int o, const OctaveRowTerms& term,
                                       const LateralTerms& lateral, __m256i acc) {
  const TexturePlan::Octave& octave = plan.octave[o];
  const __m256i s = Divide<2>(Add(All(term.pairSum), _mm256_srai_epi32(lateral.pairSumAndU6Phase, 16)));
  const __m256i U3 = LookEach(plan.sine, s);
  const __m256i U4 = WaveAt(octave.u4Kind, octave.u4Shape, Add(Sub(All(term.u4Phase), U3), acc));
  const __m256i u6Phase = Add(Add(Add(All(term.u6Phase), lateral.pairSumAndU6Phase), s), acc);
  const __m256i U6 = WaveAt(octave.u6Kind, octave.u6Shape, u6Phase);
  __m256i sum = Add(acc, _mm256_srai_epi32(lateral.u5AndU2, 16));
  if constexpr (!kFirst) {
    // The wave halves of the products wait for no accumulator; their factor is the accumulator itself.
    const __m256 factor = _mm256_cvtepi32_ps(acc);
    const __m256 w1 = WaveOver500(WaveAt(octave.u1Kind, octave.u1Shape, Add(All(term.u1Phase), s)));
    const __m256 u2 = WaveOver500(_mm256_srai_epi32(_mm256_slli_epi32(lateral.u5AndU2, 16), 16));
    const __m256i U1 = WaveProductOver500(w1, factor);
    const __m256i U2 = WaveProductOver500(u2, factor);
    sum = Add(sum, Add(U2, U1));
  }
  return DivideShort<3>(Add(sum, Sub(U4, U6)));
}

// All eight octaves of eight pixels.
PICTUREGEN_AVX2_INLINE __m256i Texture(const TexturePlan& plan, const std::array<OctaveRowTerms, 8>& terms,
                                        const PixelLaterals& pixel) {
  LateralTerms even, odd;
  LookLaterals(pixel, 0, even, odd);
  __m256i acc = Octave<true>(plan, 0, terms[0], even, _mm256_setzero_si256());
  acc = Octave<false>(plan, 1, terms[1], odd, acc);
#pragma GCC unroll 4
  for (int o = 2; o < 8; o += 2) {
    LookLaterals(pixel, o, even, odd);
    acc = Octave<false>(plan, o, terms[o], even, acc);
    acc = Octave<false>(plan, o + 1, terms[o + 1], odd, acc);
  }
  return acc;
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
  // Sixteen pixels a step, two groups of eight one after the other: they share the step's set-up, and the
  // second's start overlaps the first's end. (Interleaving them octave by octave ran slower: too few registers.)
  constexpr int kGroups = 2;
  for (int32_t x0 = 0; x0 < kPictureWidth; x0 += 8 * kGroups, rgb += 24 * kGroups) {
    __m256i textured[kGroups];
    __m256i anyTextured = _mm256_setzero_si256();
    for (int g = 0; g < kGroups; ++g) {
      textured[g] = _mm256_set1_epi32(-1);
      if (!allTextured) {
        const auto* outline = reinterpret_cast<const __m128i*>(in.profile->data() + x0 + 8 * g);
        textured[g] = _mm256_cmpgt_epi32(_mm256_cvtepi16_epi32(_mm_loadu_si128(outline)), y);
      }
      anyTextured = _mm256_or_si256(anyTextured, textured[g]);
    }
    if (_mm256_testz_si256(anyTextured, anyTextured)) {
      for (int g = 0; g < kGroups; ++g) StoreRgb(bandRed, bandGreen, bandBlue, rgb + 24 * g);
      continue;
    }
    // The lateral phase is the same in every octave; only the tables change.
    PixelLaterals pixel[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      const __m256i cursor = Add(All(row.lateralCursor + row.depth * (x0 + 8 * g)), columnCursor);
      alignas(32) uint32_t phase[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(phase),
                         _mm256_and_si256(Divide<256>(cursor), All(kLateralPhases - 1)));
      for (int i = 0; i < 8; ++i) pixel[g][i] = plan.lateral[phase[i]].data();
    }
    __m256i acc[kGroups];
    for (int g = 0; g < kGroups; ++g) acc[g] = Texture(plan, terms, pixel[g]);
    for (int g = 0; g < kGroups; ++g) {
      const __m256i sines = LookEach(plan.colourSines.data(), acc[g]);
      __m256i brightness, blueBrightness;
      Brightnesses(sines, brightness, blueBrightness);
      const __m256i red = _mm256_blendv_epi8(bandRed, Tint(brightness, row.RF, row.RO), textured[g]);
      const __m256i green = _mm256_blendv_epi8(bandGreen, Tint(brightness, row.GF, row.GO), textured[g]);
      const __m256i blue = _mm256_blendv_epi8(bandBlue, Tint(blueBrightness, row.BF, row.BO), textured[g]);
      StoreRgb(red, green, blue, rgb + 24 * g);
    }
  }
}

}  // namespace scenegen

#endif
