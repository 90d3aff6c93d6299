// What scenegen's two vector forms, the design's rows and the fine ones, share: the lateral terms of a vector
// of pixels read from their plan's words, and a colour channel from a brightness. Written once over Highway,
// included once for each target as toolkit/fast/lanes-inl.h is.

#if defined(SCENEGEN_SCENE_TEXTURE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SCENEGEN_SCENE_TEXTURE_INL_H_
#undef SCENEGEN_SCENE_TEXTURE_INL_H_
#else
#define SCENEGEN_SCENE_TEXTURE_INL_H_
#endif

#include <cstdint>

#include <hwy/highway.h>

#include "toolkit/fast/lanes-inl.h"

#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE

HWY_BEFORE_NAMESPACE();
namespace scenegen::HWY_NAMESPACE {

using namespace toolkit::HWY_NAMESPACE;

// The lateral terms of a vector of pixels in octaves o and o + 1, from each pixel's eight octaves: the words of
// TexturePlan::Lateral or FineTexturePlan::Lateral, pairSumAndU6Phase and u5AndU2 of octave o, then of o + 1.
template <class Lateral>
HWY_INLINE void LookLaterals(const Lateral* const* pixel, int o, Vec32 (&words)[4]) {
  static_assert(sizeof(Lateral) == 8);
  FourWordsTransposed(pixel, o, words);
}

HWY_INLINE Vec32 Clamp(Vec32 value) { return hn::Min(hn::Max(value, hn::Zero(Lanes32())), All(255)); }

// A channel, brightness x factor / 255 + offset clamped to 0..255.
HWY_INLINE Vec32 Tint(Vec32 brightness, int32_t factor, int32_t offset) {
  return Clamp(Add(Divide<255>(Times(brightness, All(factor))), All(offset)));
}

// The two colour brightnesses of the pixels from their words of the sine at a phase (high half) and at the
// phase + 128 (low half).
HWY_INLINE void Brightnesses(Vec32 sines, Vec32& brightness, Vec32& blueBrightness) {
  brightness = Add(Divide<8>(hn::ShiftRight<16>(sines)), All(192));
  blueBrightness = Add(Divide<8>(Wrap16(sines)), All(192));
}

}  // namespace scenegen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
#endif
