// The fine row form eight columns abreast in AVX2 lanes, as scene_rows_avx2.cpp draws the design's rows: the
// lateral terms read from the bank's plan two octaves a load, the refined triangle worked out and the other
// refined shapes looked up. Called only where the processor has AVX2; scales that are no power of two take the
// portable form.

#include "scenegen/scene_fine.h"

#if PICTUREGEN_AVX2

#include <array>

#include "scenegen/scene_texture_avx2.h"
#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_fine_waves.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"
#include "toolkit/fast/row_scratch.h"

namespace scenegen {

namespace {

using namespace toolkit::avx2;
using avx2::Brightnesses;
using avx2::LateralTerms;
using avx2::LookLaterals;
using avx2::Tint;

// The refined waves lie between the table's, so the design's bounds hold: sums fit 16 bits, and the accumulator
// is a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

using PixelLaterals = const FineTexturePlan::Lateral* [8];

// An octave's refined shapes and the depth terms of the row.
struct FineOctaveRow {
  const int32_t* u1Shape;
  const int32_t* u4Shape;
  const int32_t* u6Shape;
  int32_t u1Kind, u4Kind, u6Kind;
  int32_t pairSum, u1Phase, u4Phase, u6Phase;
};

// One octave for eight pixels, as scene_rows_avx2.cpp's with every term that is no fine coordinate K times
// itself. The first starts from acc = 0, which makes U1 and U2 zero.
template <bool kFirst>
PICTUREGEN_AVX2_INLINE __m256i FineOctave(const FineOctaveRow& octave, const FineScale& scale, const int32_t* sine,
                                           const LateralTerms& lateral, __m256i acc) {
  const __m256i s = Divide<2>(Add(All(octave.pairSum), _mm256_srai_epi32(lateral.pairSumAndU6Phase, 16)));
  const __m256i U3 = LookEach(sine, s);  // the design's table at s: the refined one at K s
  const __m256i u4Phase = Add(All(octave.u4Phase), Scaled(scale, Sub(acc, U3)));
  const __m256i U4 = FineWaveAt(octave.u4Kind, octave.u4Shape, scale, u4Phase);
  // The word adds its high half times 65536 to the phase, a multiple of the refined phases (a power of two, at
  // most 16384), so that it adds, as the shape is concerned, its low half alone.
  const __m256i u6Phase = Add(Add(All(octave.u6Phase), lateral.pairSumAndU6Phase), Scaled(scale, Add(s, acc)));
  const __m256i U6 = FineWaveAt(octave.u6Kind, octave.u6Shape, scale, u6Phase);
  __m256i sum = Add(acc, _mm256_srai_epi32(lateral.u5AndU2, 16));
  if constexpr (!kFirst) {
    const __m256 factor = _mm256_cvtepi32_ps(acc);
    const __m256i u1Phase = Add(All(octave.u1Phase), Scaled(scale, s));
    const __m256i w1 = FineWaveAt(octave.u1Kind, octave.u1Shape, scale, u1Phase);
    const __m256 u2 = WaveOver500(_mm256_srai_epi32(_mm256_slli_epi32(lateral.u5AndU2, 16), 16));
    sum = Add(sum, Add(WaveProductOver500(u2, factor), WaveProductOver500(WaveOver500(w1), factor)));
  }
  return DivideShort<3>(Add(sum, Sub(U4, U6)));
}

// All eight octaves of eight pixels.
PICTUREGEN_AVX2_INLINE __m256i FineTexture(const std::array<FineOctaveRow, 8>& octaves, const FineScale& scale,
                                            const int32_t* sine, const PixelLaterals& pixel) {
  LateralTerms even, odd;
  LookLaterals(pixel, 0, even, odd);
  __m256i acc = FineOctave<true>(octaves[0], scale, sine, even, _mm256_setzero_si256());
  acc = FineOctave<false>(octaves[1], scale, sine, odd, acc);
#pragma GCC unroll 4
  for (int o = 2; o < 8; o += 2) {
    LookLaterals(pixel, o, even, odd);
    acc = FineOctave<false>(octaves[o], scale, sine, even, acc);
    acc = FineOctave<false>(octaves[o + 1], scale, sine, odd, acc);
  }
  return acc;
}

}  // namespace

__attribute__((target("avx2"))) void FineSceneRowAvx2(const FineSceneBank& fine, const FineSceneRowInputs& in,
                                                       uint8_t* rgb) {
  const int32_t K = fine.scale;
  if ((K & (K - 1)) != 0) return FineSceneRowPortable(fine, in, rgb);
  const toolkit::FineWaveTable& waves = fine.waves;
  const FineTexturePlan& plan = fine.Plan();
  const FineScale scale = FineScaleOf(__builtin_ctz(static_cast<unsigned>(K)), waves.tablePhases);
  FineSceneRowTerms terms;
  PrepareFineSceneRow(fine, in, terms);
  const SceneRow& row = terms.row;
  std::array<FineOctaveRow, 8> octaves;
  for (int o = 0; o < 8; ++o) {
    const FineTexturePlan::Octave& octave = plan.octave[o];
    octaves[o] = {waves.Shape(octave.u1Kind), waves.Shape(octave.u4Kind), waves.Shape(octave.u6Kind),
                  octave.u1Kind, octave.u4Kind, octave.u6Kind,
                  terms.pairSum[o], terms.u1Phase[o], terms.u4Phase[o], terms.u6Phase[o]};
  }
  const int32_t* sine = waves.TableShape(0);
  const int32_t width = FineSceneWidth(K), phaseMask = waves.phases - 1;
  toolkit::RowScratch<int32_t> lateral(static_cast<std::size_t>(width));
  FineLateralsOfRow(K, row.depth, lateral.data());
  const bool allTextured = in.y > K * kHorizonRow;
  const __m256i bandRed = All(in.band.red), bandGreen = All(in.band.green), bandBlue = All(in.band.blue);
  const __m256i y = All(in.y);
  // Sixteen pixels a step, two groups of eight one after the other, as the design's rows take them.
  constexpr int kGroups = 2;
  for (int32_t x0 = 0; x0 < width; x0 += 8 * kGroups, rgb += 24 * kGroups) {
    __m256i textured[kGroups];
    __m256i anyTextured = _mm256_setzero_si256();
    for (int g = 0; g < kGroups; ++g) {
      textured[g] = _mm256_set1_epi32(-1);
      if (!allTextured) textured[g] = _mm256_cmpgt_epi32(Load(in.profile->data() + x0 + 8 * g), y);
      anyTextured = _mm256_or_si256(anyTextured, textured[g]);
    }
    if (_mm256_testz_si256(anyTextured, anyTextured)) {
      for (int g = 0; g < kGroups; ++g) StoreRgb(bandRed, bandGreen, bandBlue, rgb + 24 * g);
      continue;
    }
    PixelLaterals pixel[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      for (int i = 0; i < 8; ++i) pixel[g][i] = plan.lateral[lateral[x0 + 8 * g + i] & phaseMask].data();
    }
    __m256i acc[kGroups];
    for (int g = 0; g < kGroups; ++g) acc[g] = FineTexture(octaves, scale, sine, pixel[g]);
    for (int g = 0; g < kGroups; ++g) {
      __m256i brightness, blueBrightness;
      Brightnesses(LookEach(plan.colourSines.data(), acc[g]), brightness, blueBrightness);
      const __m256i red = _mm256_blendv_epi8(bandRed, Tint(brightness, row.RF, row.RO), textured[g]);
      const __m256i green = _mm256_blendv_epi8(bandGreen, Tint(brightness, row.GF, row.GO), textured[g]);
      const __m256i blue = _mm256_blendv_epi8(bandBlue, Tint(blueBrightness, row.BF, row.BO), textured[g]);
      StoreRgb(red, green, blue, rgb + 24 * g);
    }
  }
}

}  // namespace scenegen

#endif
