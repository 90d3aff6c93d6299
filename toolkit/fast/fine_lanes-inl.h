// The refined wave table's shapes (fine_wavetable.h) in vector lanes, for scales that are powers of two, and
// the look-ups lane by lane that the refined shapes need: written once over Highway, included once for each
// target as lanes-inl.h is.

#if defined(TOOLKIT_FAST_FINE_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TOOLKIT_FAST_FINE_LANES_INL_H_
#undef TOOLKIT_FAST_FINE_LANES_INL_H_
#else
#define TOOLKIT_FAST_FINE_LANES_INL_H_
#endif

#include <cstdint>

#include <hwy/highway.h>

#include "toolkit/fast/lanes-inl.h"

#if HWY_TARGET != HWY_SCALAR

HWY_BEFORE_NAMESPACE();
namespace toolkit::HWY_NAMESPACE {

// Neighbouring 16-bit values, widened, one a lane.
HWY_INLINE Vec32 Load(const int16_t* values) {
  return hn::PromoteTo(Lanes32(), hn::LoadU(hn::Rebind<int16_t, Lanes32>(), values));
}

// A scale of 2^shift, as the lanes take it: numbers, not vectors, as some targets' vectors have no size to
// keep in a struct.
struct FineScale {
  int shift;
  int32_t bias;    // scale / 2 - 1, or 0 at scale 1: the rounding's half, less the tie
  int32_t parity;  // 1, or 0 at scale 1: which bit of the quotient breaks a tie
  int32_t phases;  // a refined shape's phases less one: they are scale times the table's
  int32_t peak;    // the refined triangle's: scale times the table's 511, where it stops rising
  int32_t fall;    // scale times the table's 1023, from where it has fallen back
};

// tablePhases: the table's phases a shape, a power of two.
inline FineScale FineScaleOf(int32_t shift, int32_t tablePhases) {
  const int32_t scale = 1 << shift;
  return {shift, shift == 0 ? 0 : scale / 2 - 1, shift == 0 ? 0 : 1, (tablePhases << shift) - 1,
          (tablePhases / 2 - 1) << shift, (tablePhases - 1) << shift};
}

// v / scale to the nearest integer, ties to even.
HWY_INLINE Vec32 RoundedOverScale(const FineScale& scale, Vec32 v) {
  const Vec32 tie = hn::And(hn::ShiftRightSame(v, scale.shift), All(scale.parity));
  return hn::ShiftRightSame(Add(v, Add(All(scale.bias), tie)), scale.shift);
}

// n times the scale in every lane.
HWY_INLINE Vec32 Scaled(const FineScale& scale, Vec32 n) { return hn::ShiftLeftSame(n, scale.shift); }

// Look-ups in a refined shape, one by one as LookEach.
HWY_INLINE Vec32 FineLookEach(const int32_t* shape, const FineScale& scale, Vec32 phase) {
  return LookEachMasked(shape, hn::And(phase, All(scale.phases)));
}

// The refined triangle of the 1024-phase table, in one piece: the table's rises by 2 a phase from -512 to 510 at
// phase 511, stays there to 512 and falls back to -512 at 1023, where it stays to the next phase 0; the line
// between its entries is that, scale times as long.
HWY_INLINE Vec32 FineTriangle(const FineScale& scale, Vec32 phase) {
  const Vec32 masked = hn::And(phase, All(scale.phases));
  const Vec32 risen = hn::Min(masked, Sub(All(scale.fall), masked));
  const Vec32 held = hn::Max(hn::Min(risen, All(scale.peak)), hn::Zero(Lanes32()));
  return Sub(RoundedOverScale(scale, Add(held, held)), All(512));
}

// The refined shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root) at the lanes' fine phases: the triangle
// worked out in one piece, the others looked up in `entries`, the shape's refined phases, as working out both
// of their neighbouring entries and the line between was measured to cost more. Only for the 1024-phase table.
HWY_INLINE Vec32 FineWaveAt(int32_t shape, const int32_t* entries, const FineScale& scale, Vec32 phase) {
  return shape == 1 ? FineTriangle(scale, phase) : FineLookEach(entries, scale, phase);
}

// The refined shape at fine phases that are all K times a whole number, where it holds the table's own
// entries: worked out as the design's rows work the table out, with no look-up.
HWY_INLINE Vec32 FineWaveOnEntries(int32_t shape, const FineScale& scale, Vec32 phase) {
  return WaveOf(shape, hn::ShiftRightSame(phase, scale.shift));
}

}  // namespace toolkit::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
#endif
