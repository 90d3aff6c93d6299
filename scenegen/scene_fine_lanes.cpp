// The fine row form a vector of pixels abreast, written once and compiled for every target (foreach_target.h
// includes this file once for each), as scene_rows_lanes.cpp draws the design's rows: the lateral terms read
// from the bank's plan two octaves a load, the refined triangle worked out and the other refined shapes looked
// up. Scales that are no power of two take the portable form.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scenegen/scene_fine_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <array>

#include "scenegen/scene_fine.h"
#include "scenegen/scene_texture-inl.h"
#include "toolkit/fast/fine_lanes-inl.h"
#include "toolkit/fast/lanes-inl.h"
#include "toolkit/fast/row_scratch.h"

HWY_BEFORE_NAMESPACE();
namespace scenegen::HWY_NAMESPACE {

// FineSceneRow's form for this target, which HWY_EXPORT collects.
void FineSceneRowLanes(const FineSceneBank& fine, const FineSceneRowInputs& in, uint8_t* rgb);

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE || HWY_TARGET == HWY_WASM

// The page keeps its fine rows portable: the passes for every shape would double the module it loads.

// One lane a step is no vector, and the pixels' laterals are read a 128-bit block a pixel, which vectors of a
// length known only when run cannot take: there the portable form runs.
void FineSceneRowLanes(const FineSceneBank& fine, const FineSceneRowInputs& in, uint8_t* rgb) {
  FineSceneRowPortable(fine, in, rgb);
}

#else

namespace {

using namespace toolkit::HWY_NAMESPACE;

// The refined waves lie between the table's, so the design's bounds hold: sums fit 16 bits, and the accumulator
// is a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

constexpr size_t kLanes = hn::MaxLanes(Lanes32());

using PixelLaterals = const FineTexturePlan::Lateral* [kLanes];

// An octave's refined shapes and the depth terms of the row.
struct FineOctaveRow {
  const int32_t* u1Shape;
  const int32_t* u4Shape;
  const int32_t* u6Shape;
  int32_t u1Kind, u4Kind, u6Kind;
  int32_t pairSum, u1Phase, u4Phase, u6Phase;
};

// One octave for a vector of pixels, as scene_rows_lanes.cpp's with every term that is no fine coordinate K
// times itself. The first starts from acc = 0, which makes U1 and U2 zero.
template <bool kFirst>
HWY_INLINE Vec32 FineOctave(const FineOctaveRow& octave, const FineScale& scale, const int32_t* sine,
                             Vec32 pairSumAndU6Phase, Vec32 u5AndU2, Vec32 acc) {
  const Vec32 s = Divide<2>(Add(All(octave.pairSum), hn::ShiftRight<16>(pairSumAndU6Phase)));
  const Vec32 U3 = LookEach(sine, s);  // the design's table at s: the refined one at K s
  const Vec32 u4Phase = Add(All(octave.u4Phase), Scaled(scale, Sub(acc, U3)));
  const Vec32 U4 = FineWaveAt(octave.u4Kind, octave.u4Shape, scale, u4Phase);
  // The word adds its high half times 65536 to the phase, a multiple of the refined phases (a power of two, at
  // most 16384), so that it adds, as the shape is concerned, its low half alone.
  const Vec32 u6Phase = Add(Add(All(octave.u6Phase), pairSumAndU6Phase), Scaled(scale, Add(s, acc)));
  const Vec32 U6 = FineWaveAt(octave.u6Kind, octave.u6Shape, scale, u6Phase);
  Vec32 sum = Add(acc, hn::ShiftRight<16>(u5AndU2));
  if constexpr (!kFirst) {
    const VecFloat factor = hn::ConvertTo(Floats(), acc);
    const Vec32 u1Phase = Add(All(octave.u1Phase), Scaled(scale, s));
    const Vec32 w1 = FineWaveAt(octave.u1Kind, octave.u1Shape, scale, u1Phase);
    const VecFloat u2 = WaveOver500(Wrap16(u5AndU2));
    sum = Add(sum, Add(WaveProductOver500(u2, factor), WaveProductOver500(WaveOver500(w1), factor)));
  }
  return DivideShort<3>(Add(sum, Sub(U4, U6)));
}

// All eight octaves of a vector of pixels.
HWY_INLINE Vec32 FineTexture(const std::array<FineOctaveRow, 8>& octaves, const FineScale& scale, const int32_t* sine,
                             const PixelLaterals& pixel) {
  Vec32 words[4];
  LookLaterals(pixel, 0, words);
  Vec32 acc = FineOctave<true>(octaves[0], scale, sine, words[0], words[1], hn::Zero(Lanes32()));
  acc = FineOctave<false>(octaves[1], scale, sine, words[2], words[3], acc);
#pragma GCC unroll 4
  for (int o = 2; o < 8; o += 2) {
    LookLaterals(pixel, o, words);
    acc = FineOctave<false>(octaves[o], scale, sine, words[0], words[1], acc);
    acc = FineOctave<false>(octaves[o + 1], scale, sine, words[2], words[3], acc);
  }
  return acc;
}

}  // namespace

void FineSceneRowLanes(const FineSceneBank& fine, const FineSceneRowInputs& in, uint8_t* rgb) {
  const Lanes32 d;
  constexpr int kStep = static_cast<int>(kLanes);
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
  // With room for the widest vector past the row's end.
  toolkit::RowScratch<int32_t> lateral(static_cast<std::size_t>(width) + 64);
  FineLateralsOfRow(K, row.depth, lateral.data());
  const bool allTextured = in.y > K * kHorizonRow;
  const Vec32 bandRed = All(in.band.red), bandGreen = All(in.band.green), bandBlue = All(in.band.blue);
  const Vec32 y = All(in.y);
  // Two groups of pixels a step, one after the other, as the design's rows take them.
  constexpr int kGroups = 2;
  for (int32_t x0 = 0; x0 < width; x0 += kStep * kGroups, rgb += 3 * kStep * kGroups) {
    hn::Mask<Lanes32> textured[kGroups];
    bool anyTextured = false;
    for (int g = 0; g < kGroups; ++g) {
      textured[g] = hn::Eq(y, y);
      if (!allTextured) textured[g] = hn::Gt(Load(in.profile->data() + x0 + kStep * g), y);
      anyTextured = anyTextured || !hn::AllFalse(d, textured[g]);
    }
    if (!anyTextured) {
      for (int g = 0; g < kGroups; ++g) StoreRgb(bandRed, bandGreen, bandBlue, rgb + 3 * kStep * g);
      continue;
    }
    PixelLaterals pixel[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      for (int i = 0; i < kStep; ++i) pixel[g][i] = plan.lateral[lateral[x0 + kStep * g + i] & phaseMask].data();
    }
    Vec32 acc[kGroups];
    for (int g = 0; g < kGroups; ++g) acc[g] = FineTexture(octaves, scale, sine, pixel[g]);
    for (int g = 0; g < kGroups; ++g) {
      Vec32 brightness, blueBrightness;
      Brightnesses(LookEach(plan.colourSines.data(), acc[g]), brightness, blueBrightness);
      const Vec32 red = hn::IfThenElse(textured[g], Tint(brightness, row.RF, row.RO), bandRed);
      const Vec32 green = hn::IfThenElse(textured[g], Tint(brightness, row.GF, row.GO), bandGreen);
      const Vec32 blue = hn::IfThenElse(textured[g], Tint(blueBrightness, row.BF, row.BO), bandBlue);
      StoreRgb(red, green, blue, rgb + 3 * kStep * g);
    }
  }
}

#endif

}  // namespace scenegen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace scenegen {

HWY_EXPORT(FineSceneRowLanes);

void FineSceneRowVector(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb,
                        toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(FineSceneRowLanes), kernel)(bank, inputs, rgb);
}

}  // namespace scenegen

#endif
