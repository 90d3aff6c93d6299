// The row kernel a vector of pixels at a time, written once and compiled for every target (foreach_target.h
// includes this file once for each).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scenegen/scene_rows_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "scenegen/scene_rows.h"
#include "scenegen/scene_texture-inl.h"
#include "toolkit/fast/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace scenegen::HWY_NAMESPACE {

// SceneRowPixels' form for this target, which HWY_EXPORT collects.
void SceneRowPixelsLanes(const TexturePlan& plan, const SceneRowInputs& in, uint8_t* rgb);

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE

// One lane a step is no vector, and the pixels' laterals are read a 128-bit block a pixel, which vectors of a
// length known only when run cannot take: there the portable form runs.
void SceneRowPixelsLanes(const TexturePlan& plan, const SceneRowInputs& in, uint8_t* rgb) {
  SceneRowPixelsPortable(plan, in, rgb);
}

#else

namespace {

// The texture's octaves are the eight that BoundsOfEightOctaves bounds: acc - U6 + U5 + U4 + U2 + U1.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
// So the sums fit 16 bits, and the accumulator is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

constexpr size_t kLanes = hn::MaxLanes(Lanes32());

// The pixels' lateral terms, all octaves of a pixel together.
using PixelLaterals = const TexturePlan::Lateral* [kLanes];

// One octave for a vector of pixels. The first starts from acc = 0, which makes U1 and U2 zero. Each sum adds
// the accumulator, and what waits for it, last: the chain from one octave's accumulator to the next is what
// the pixels wait on.
template <bool kFirst>
HWY_INLINE Vec32 Octave(const TexturePlan& plan, int o, const OctaveRowTerms& term, Vec32 pairSumAndU6Phase,
                        Vec32 u5AndU2, Vec32 acc) {
  const TexturePlan::Octave& octave = plan.octave[o];
  const Vec32 s = Divide<2>(Add(All(term.pairSum), hn::ShiftRight<16>(pairSumAndU6Phase)));
  const Vec32 U3 = LookEach(plan.sine, s);
  const Vec32 U4 = WaveAt(octave.u4Kind, octave.u4Shape, Add(Sub(All(term.u4Phase), U3), acc));
  const Vec32 u6Phase = Add(Add(Add(All(term.u6Phase), pairSumAndU6Phase), s), acc);
  const Vec32 U6 = WaveAt(octave.u6Kind, octave.u6Shape, u6Phase);
  Vec32 sum = Add(acc, hn::ShiftRight<16>(u5AndU2));
  if constexpr (!kFirst) {
    // The wave halves of the products wait for no accumulator; their factor is the accumulator itself.
    const VecFloat factor = hn::ConvertTo(Floats(), acc);
    const VecFloat w1 = WaveOver500(WaveAt(octave.u1Kind, octave.u1Shape, Add(All(term.u1Phase), s)));
    const VecFloat u2 = WaveOver500(Wrap16(u5AndU2));
    const Vec32 U1 = WaveProductOver500(w1, factor);
    const Vec32 U2 = WaveProductOver500(u2, factor);
    sum = Add(sum, Add(U2, U1));
  }
  return DivideShort<3>(Add(sum, Sub(U4, U6)));
}

// All eight octaves of a vector of pixels.
HWY_INLINE Vec32 Texture(const TexturePlan& plan, const std::array<OctaveRowTerms, 8>& terms,
                         const PixelLaterals& pixel) {
  Vec32 words[4];
  LookLaterals(pixel, 0, words);
  Vec32 acc = Octave<true>(plan, 0, terms[0], words[0], words[1], hn::Zero(Lanes32()));
  acc = Octave<false>(plan, 1, terms[1], words[2], words[3], acc);
#pragma GCC unroll 4
  for (int o = 2; o < 8; o += 2) {
    LookLaterals(pixel, o, words);
    acc = Octave<false>(plan, o, terms[o], words[0], words[1], acc);
    acc = Octave<false>(plan, o + 1, terms[o + 1], words[2], words[3], acc);
  }
  return acc;
}

}  // namespace

void SceneRowPixelsLanes(const TexturePlan& plan, const SceneRowInputs& in, uint8_t* rgb) {
  const Lanes32 d;
  const hn::Rebind<int16_t, Lanes32> d16;
  constexpr int kStep = static_cast<int>(kLanes);
  const SceneRow& row = in.row;
  const std::array<OctaveRowTerms, 8> terms = RowTerms(plan, row.depth);
  const bool allTextured = in.y > kHorizonRow;
  const Vec32 bandRed = All(in.band.red), bandGreen = All(in.band.green), bandBlue = All(in.band.blue);
  const Vec32 y = All(in.y);
  const Vec32 columnCursor = Times(LaneIndex(), All(row.depth));
  // Two groups of pixels a step, one after the other: they share the step's set-up, and the second's start
  // overlaps the first's end. (Interleaving them octave by octave ran slower: too few registers.)
  constexpr int kGroups = 2;
  static_assert(kPictureWidth % (kStep * kGroups) == 0);
  for (int32_t x0 = 0; x0 < kPictureWidth; x0 += kStep * kGroups, rgb += 3 * kStep * kGroups) {
    hn::Mask<Lanes32> textured[kGroups];
    bool anyTextured = false;
    for (int g = 0; g < kGroups; ++g) {
      textured[g] = hn::Eq(y, y);
      if (!allTextured) {
        const Vec32 outline = hn::PromoteTo(d, hn::LoadU(d16, in.profile->data() + x0 + kStep * g));
        textured[g] = hn::Gt(outline, y);
      }
      anyTextured = anyTextured || !hn::AllFalse(d, textured[g]);
    }
    if (!anyTextured) {
      for (int g = 0; g < kGroups; ++g) StoreRgb(bandRed, bandGreen, bandBlue, rgb + 3 * kStep * g);
      continue;
    }
    // The lateral phase is the same in every octave; only the tables change.
    PixelLaterals pixel[kGroups];
    for (int g = 0; g < kGroups; ++g) {
      const Vec32 cursor = Add(All(row.lateralCursor + row.depth * (x0 + kStep * g)), columnCursor);
      HWY_ALIGN int32_t phase[kLanes];
      hn::Store(hn::And(Divide<256>(cursor), All(kLateralPhases - 1)), d, phase);
      for (size_t i = 0; i < kLanes; ++i) pixel[g][i] = plan.lateral[phase[i]].data();
    }
    for (int g = 0; g < kGroups; ++g) {
      const Vec32 acc = Texture(plan, terms, pixel[g]);
      const Vec32 sines = LookEach(plan.colourSines.data(), acc);
      Vec32 brightness, blueBrightness;
      Brightnesses(sines, brightness, blueBrightness);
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

HWY_EXPORT(SceneRowPixelsLanes);

void SceneRowPixelsVector(const TexturePlan& plan, const SceneRowInputs& inputs, uint8_t* rgb,
                          toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(SceneRowPixelsLanes), kernel)(plan, inputs, rgb);
}

}  // namespace scenegen

#endif
