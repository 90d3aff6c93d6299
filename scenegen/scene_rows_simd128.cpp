// The row kernel four pixels to a vector in WebAssembly SIMD, as the AVX2 form (scene_rows_avx2.cpp) computes
// it. Built only into a module compiled with 128-bit SIMD.

#include "scenegen/scene_rows.h"

#if PICTUREGEN_SIMD128

#include "toolkit/fast/simd128_divide.h"
#include "toolkit/fast/simd128_lanes.h"
#include "toolkit/fast/simd128_waves.h"

namespace scenegen {

namespace {

using toolkit::simd128::Add;
using toolkit::simd128::All;
using toolkit::simd128::Divide;
using toolkit::simd128::DivideShort;
using toolkit::simd128::kLanes;
using toolkit::simd128::LookEach;
using toolkit::simd128::StoreRgb;
using toolkit::simd128::Sub;
using toolkit::simd128::Times;
using toolkit::simd128::WaveAt;
using toolkit::simd128::WaveOver500;
using toolkit::simd128::WaveProductOver500;

// The texture's octaves are the eight that BoundsOfEightOctaves bounds: acc - U6 + U5 + U4 + U2 + U1.
constexpr toolkit::simd128::OctaveBounds kBounds = toolkit::simd128::BoundsOfEightOctaves();
// So the sums fit 16 bits, and the accumulator is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= toolkit::simd128::kFactorLimit &&
              512 <= toolkit::simd128::kWaveLimit);

// The four pixels' lateral terms, all octaves of a pixel together.
using PixelLaterals = const TexturePlan::Lateral* [kLanes];

struct LateralTerms {
  v128_t pairSumAndU6Phase, u5AndU2;
};

// The lateral terms of four pixels in octaves o and o + 1: one 16-byte load a pixel, turned from pixels into
// terms.
PICTUREGEN_SIMD128_INLINE void LookLaterals(const PixelLaterals& pixel, int o, LateralTerms& first,
                                            LateralTerms& second) {
  const v128_t r0 = wasm_v128_load(pixel[0] + o), r1 = wasm_v128_load(pixel[1] + o);
  const v128_t r2 = wasm_v128_load(pixel[2] + o), r3 = wasm_v128_load(pixel[3] + o);
  const v128_t t0 = wasm_i32x4_shuffle(r0, r1, 0, 4, 1, 5), t1 = wasm_i32x4_shuffle(r2, r3, 0, 4, 1, 5);
  const v128_t t2 = wasm_i32x4_shuffle(r0, r1, 2, 6, 3, 7), t3 = wasm_i32x4_shuffle(r2, r3, 2, 6, 3, 7);
  first = {wasm_i64x2_shuffle(t0, t1, 0, 2), wasm_i64x2_shuffle(t0, t1, 1, 3)};
  second = {wasm_i64x2_shuffle(t2, t3, 0, 2), wasm_i64x2_shuffle(t2, t3, 1, 3)};
}

PICTUREGEN_SIMD128_INLINE v128_t Clamp(v128_t value) { return wasm_i32x4_min(wasm_i32x4_max(value, All(0)), All(255)); }

// One octave for four pixels. The first starts from acc = 0, which makes U1 and U2 zero.
template <bool kFirst>
PICTUREGEN_SIMD128_INLINE v128_t Octave(const TexturePlan& plan, int o, const OctaveRowTerms& term,
                                        const LateralTerms& lateral, v128_t acc) {
  const TexturePlan::Octave& octave = plan.octave[o];
  const v128_t s = Divide<2>(Add(All(term.pairSum), wasm_i32x4_shr(lateral.pairSumAndU6Phase, 16)));
  const v128_t U3 = LookEach(plan.sine, s);
  const v128_t U4 = LookEach(octave.u4Shape, Add(Sub(All(term.u4Phase), U3), acc));
  const v128_t u6Phase = Add(Add(Add(All(term.u6Phase), lateral.pairSumAndU6Phase), s), acc);
  const v128_t U6 = LookEach(octave.u6Shape, u6Phase);
  v128_t sum = Add(acc, wasm_i32x4_shr(lateral.u5AndU2, 16));
  if constexpr (!kFirst) {
    const v128_t factor = wasm_f32x4_convert_i32x4(acc);
    const v128_t w1 = WaveOver500(LookEach(octave.u1Shape, Add(All(term.u1Phase), s)));
    const v128_t u2 = WaveOver500(wasm_i32x4_shr(wasm_i32x4_shl(lateral.u5AndU2, 16), 16));
    sum = Add(sum, Add(WaveProductOver500(u2, factor), WaveProductOver500(w1, factor)));
  }
  return DivideShort<3>(Add(sum, Sub(U4, U6)));
}

// All eight octaves of four pixels.
PICTUREGEN_SIMD128_INLINE v128_t Texture(const TexturePlan& plan, const std::array<OctaveRowTerms, 8>& terms,
                                         const PixelLaterals& pixel) {
  LateralTerms even, odd;
  LookLaterals(pixel, 0, even, odd);
  v128_t acc = Octave<true>(plan, 0, terms[0], even, All(0));
  acc = Octave<false>(plan, 1, terms[1], odd, acc);
#pragma GCC unroll 4
  for (int o = 2; o < 8; o += 2) {
    LookLaterals(pixel, o, even, odd);
    acc = Octave<false>(plan, o, terms[o], even, acc);
    acc = Octave<false>(plan, o + 1, terms[o + 1], odd, acc);
  }
  return acc;
}

PICTUREGEN_SIMD128_INLINE v128_t Tint(v128_t brightness, int32_t factor, int32_t offset) {
  return Clamp(Add(Divide<255>(Times(brightness, All(factor))), All(offset)));
}

}  // namespace

void SceneRowPixelsSimd128(const TexturePlan& plan, const SceneRowInputs& in, uint8_t* rgb) {
  const SceneRow& row = in.row;
  const std::array<OctaveRowTerms, 8> terms = RowTerms(plan, row.depth);
  const bool allTextured = in.y > kHorizonRow;
  const v128_t bandRed = All(in.band.red), bandGreen = All(in.band.green), bandBlue = All(in.band.blue);
  const v128_t y = All(in.y);
  const v128_t columnCursor = Times(wasm_i32x4_make(0, 1, 2, 3), All(row.depth));
  // Eight pixels a step, two groups of four one after the other, sharing the step's set-up.
  constexpr int kGroups = 2;
  static_assert(kPictureWidth % (kLanes * kGroups) == 0);
  for (int32_t x0 = 0; x0 < kPictureWidth; x0 += kLanes * kGroups, rgb += 3 * kLanes * kGroups) {
    v128_t textured[kGroups];
    v128_t anyTextured = All(0);
    for (int g = 0; g < kGroups; ++g) {
      textured[g] = All(-1);
      if (!allTextured) {
        const v128_t outline = wasm_i32x4_load16x4(in.profile->data() + x0 + kLanes * g);
        textured[g] = wasm_i32x4_gt(outline, y);
      }
      anyTextured = wasm_v128_or(anyTextured, textured[g]);
    }
    if (!wasm_v128_any_true(anyTextured)) {
      for (int g = 0; g < kGroups; ++g) StoreRgb(bandRed, bandGreen, bandBlue, rgb + 3 * kLanes * g);
      continue;
    }
    // The lateral phase is the same in every octave; only the tables change.
    PixelLaterals pixel[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      const v128_t cursor = Add(All(row.lateralCursor + row.depth * (x0 + kLanes * g)), columnCursor);
      const v128_t phase = wasm_v128_and(Divide<256>(cursor), All(kLateralPhases - 1));
      pixel[g][0] = plan.lateral[wasm_u32x4_extract_lane(phase, 0)].data();
      pixel[g][1] = plan.lateral[wasm_u32x4_extract_lane(phase, 1)].data();
      pixel[g][2] = plan.lateral[wasm_u32x4_extract_lane(phase, 2)].data();
      pixel[g][3] = plan.lateral[wasm_u32x4_extract_lane(phase, 3)].data();
    }
    v128_t acc[kGroups];
    for (int g = 0; g < kGroups; ++g) acc[g] = Texture(plan, terms, pixel[g]);
    for (int g = 0; g < kGroups; ++g) {
      const v128_t sines = LookEach(plan.colourSines.data(), acc[g]);
      const v128_t brightness = Add(Divide<8>(wasm_i32x4_shr(sines, 16)), All(192));
      const v128_t blueBrightness = Add(Divide<8>(wasm_i32x4_shr(wasm_i32x4_shl(sines, 16), 16)), All(192));
      const v128_t red = wasm_v128_bitselect(Tint(brightness, row.RF, row.RO), bandRed, textured[g]);
      const v128_t green = wasm_v128_bitselect(Tint(brightness, row.GF, row.GO), bandGreen, textured[g]);
      const v128_t blue = wasm_v128_bitselect(Tint(blueBrightness, row.BF, row.BO), bandBlue, textured[g]);
      StoreRgb(red, green, blue, rgb + 3 * kLanes * g);
    }
  }
}

}  // namespace scenegen

#endif
