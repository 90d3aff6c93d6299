// The field a vector of samples abreast, written once and compiled for every target (foreach_target.h includes
// this file once for each): the triangle, the parabola and the root worked out and the other look-ups taken one
// by one, the sums divided in 16 bits and the products over 500 in single precision; and a whole sky row's
// colours a vector of pixels at a time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "landgen/land_rows_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>

#include "landgen/land_rows.h"
#include "toolkit/fast/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace landgen::HWY_NAMESPACE {

// LandFields' and the sky row's forms for this target, which HWY_EXPORT collects.
void LandFieldsLanes(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field);
void SkyRowLanes(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                 const int32_t* fields, const int16_t* shift, uint8_t* rgb);

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE

// One lane a step is no vector, and the column terms are read a 128-bit block a sample, which vectors of a
// length known only when run cannot take: there the portable form runs. (No kernel runs the one-lane target's
// sky row: kernels are vectors.)
void LandFieldsLanes(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field) {
  LandFieldsPortable(plan, v, u, count, field);
}

#else

namespace {

using namespace toolkit::HWY_NAMESPACE;

constexpr size_t kLanes = hn::MaxLanes(Lanes32());

// The signed field of the given width whose lowest bit is at the given place.
template <int kLow, int kWidth>
HWY_INLINE Vec32 Field(Vec32 packed) {
  return hn::ShiftRight<32 - kWidth>(hn::ShiftLeft<32 - kLow - kWidth>(packed));
}

// The field's octaves are the eight that BoundsOfEightOctaves bounds: a - t1 + t2 + t3 + t4 + t5.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
// So the sums fit 16 bits, and the field is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit);

// One of the first seven octaves for a vector of samples; the first starts from a zero field, so its two products
// with it vanish. Each phase and sum adds the field, and what waits for it, last: the chain from one octave's
// field to the next is what the samples wait on.
template <bool kFirst>
HWY_INLINE Vec32 Octave(const LandPlan& plan, int o, const FieldRowTerms& row, Vec32 u,
                                      Vec32 packed, Vec32 a) {
  const LandPlan::Octave& octave = plan.octave[o];
  const Vec32 h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
  const Vec32 t1Phase = Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), h);
  const Vec32 t3Phase = Sub(All(row.t3Phase), LookEach(plan.sine, h));
  const Vec32 t1 = WaveAt(octave.t1Kind, octave.t1Shape, Add(t1Phase, a));
  const Vec32 t3 = WaveAt(octave.t3Kind, octave.t3Shape, Add(t3Phase, a));
  Vec32 sum = Add(Field<11, 10>(packed), a);
  if constexpr (!kFirst) {
    const VecFloat factor = hn::ConvertTo(Floats(), a);
    const Vec32 t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
    const Vec32 t5 =
        WaveProductOver500(WaveOver500(WaveAt(octave.t5Kind, octave.t5Shape, Add(All(row.t5Phase), h))), factor);
    sum = Add(sum, Add(t4, t5));
  }
  return DivideShort<3>(Add(sum, Sub(t3, t1)));
}

// Every remainder of the last octave is taken mod 1, so everything but the field itself is the same for every
// sample of a row: only t1 and t3 need a look-up.
struct LastOctave {
  const int32_t* t1Shape;
  const int32_t* t3Shape;
  int32_t t1Kind, t3Kind;
  Vec32 t1Phase, t3Phase, t2;
  VecFloat t4WaveOver500, t5WaveOver500;
};

LastOctave LastOctaveOf(const LandPlan& plan, const FieldRowTerms& row) {
  const LandPlan::Octave& last = plan.octave[7];
  const auto column = static_cast<int32_t>(plan.columns[0][7]);
  const int32_t h = ((column >> 21) + row.h) / 2;
  const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(column) << 11) >> 22;
  const int32_t t4Wave = static_cast<int32_t>(static_cast<uint32_t>(column) << 22) >> 22;
  const auto Phase = [](int32_t value) { return static_cast<uint32_t>(value); };
  const int32_t t5Wave = last.t5Shape[(Phase(row.t5Phase) + Phase(h)) & 1023u];
  const auto t1Phase = static_cast<int32_t>(Phase(row.t1Phase) + Phase(h));
  const auto t3Phase = static_cast<int32_t>(Phase(row.t3Phase) - Phase(plan.sine[Phase(h) & 1023u]));
  return {last.t1Shape, last.t3Shape, last.t1Kind, last.t3Kind, All(t1Phase), All(t3Phase), All(t2),
          WaveOver500(All(t4Wave)), WaveOver500(All(t5Wave))};
}

HWY_INLINE Vec32 Octave(const LastOctave& last, Vec32 a) {
  const Vec32 t1 = WaveAt(last.t1Kind, last.t1Shape, Add(last.t1Phase, a));
  const Vec32 t3 = WaveAt(last.t3Kind, last.t3Shape, Add(last.t3Phase, a));
  const VecFloat factor = hn::ConvertTo(Floats(), a);
  const Vec32 t4 = WaveProductOver500(last.t4WaveOver500, factor);
  const Vec32 t5 = WaveProductOver500(last.t5WaveOver500, factor);
  return DivideShort<3>(Add(Add(Add(last.t2, a), Add(t4, t5)), Sub(t3, t1)));
}

// field[0..kLanes kGroups - 1] at us[0..kLanes kGroups - 1], the groups of a vector side by side octave by
// octave, so that one group's look-ups fill the wait for another's.
template <int kGroups>
HWY_INLINE void GroupFields(const LandPlan& plan, const std::array<FieldRowTerms, 8>& terms,
                                        const LastOctave& last, const int32_t* us, int32_t* field) {
  Vec32 u[kGroups], a[kGroups], packed[kGroups][4];
  const uint32_t* sample[kGroups][kLanes];
  for (int g = 0; g < kGroups; ++g) {
    u[g] = Load(us + kLanes * g);
    for (size_t i = 0; i < kLanes; ++i) {
      sample[g][i] = plan.columns[static_cast<uint32_t>(us[kLanes * g + i]) & 1023u].data();
    }
    FourWordsTransposed(sample[g], 0, packed[g]);
    a[g] = Octave<true>(plan, 0, terms[0], u[g], packed[g][0], hn::Zero(Lanes32()));
  }
  for (int o = 1; o < 4; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) FourWordsTransposed(sample[g], 4, packed[g]);
  for (int o = 4; o < 7; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o - 4], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) {
    hn::StoreU(Octave(last, a[g]), Lanes32(), field + kLanes * g);
  }
}

}  // namespace

void LandFieldsLanes(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field) {
  std::array<FieldRowTerms, 8> terms;
  PrepareFieldRow(plan, v, terms);
  const LastOctave last = LastOctaveOf(plan, terms[7]);
  constexpr int kGroups = 3;
  constexpr int kStep = static_cast<int>(kLanes);
  int i = 0;
  for (; i + kGroups * kStep <= count; i += kGroups * kStep) {
    GroupFields<kGroups>(plan, terms, last, u + i, field + i);
  }
  for (; i + kStep <= count; i += kStep) GroupFields<1>(plan, terms, last, u + i, field + i);
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLanes] = {}, tailField[kLanes];
  std::copy(u + i, u + count, tailU);
  GroupFields<1>(plan, terms, last, tailU, tailField);
  std::copy(tailField, tailField + (count - i), field + i);
}

#endif

#if HWY_TARGET == HWY_SCALAR

// One lane a step: each pixel as the vector forms compute their lanes.
void SkyRowLanes(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                 const int32_t* fields, const int16_t* shift, uint8_t* rgb) {
  for (int x = 0; x < kPictureWidth; ++x) {
    const int32_t brightness = toolkit::At(plan.sine, fields[x] + shift[x]) / 8 + 192;
    for (int c = 0; c < 3; ++c) *rgb++ = static_cast<uint8_t>(std::clamp(brightness * weight[c] / 255 + bias[c], 0, 255));
  }
}

#else

void SkyRowLanes(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                 const int32_t* fields, const int16_t* shift, uint8_t* rgb) {
  using namespace toolkit::HWY_NAMESPACE;
  const Lanes32 d;
  const auto step = static_cast<int>(hn::Lanes(d));
  auto channel = [&](Vec32 brightness, int c) {
    const Vec32 value = Add(Divide<255>(Times(brightness, All(weight[c]))), All(bias[c]));
    return hn::Min(hn::Max(value, hn::Zero(d)), All(255));
  };
  for (int x = 0; x < kPictureWidth; x += step, rgb += 3 * step) {
    const Vec32 shifted = Add(Load(fields + x), hn::PromoteTo(d, hn::LoadU(hn::Rebind<int16_t, Lanes32>(), shift + x)));
    const Vec32 brightness = Add(Divide<8>(LookEach(plan.sine, shifted)), All(192));
    StoreRgb(channel(brightness, 0), channel(brightness, 1), channel(brightness, 2), rgb);
  }
}

#endif

}  // namespace landgen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace landgen {

HWY_EXPORT(LandFieldsLanes);
HWY_EXPORT(SkyRowLanes);

void LandFieldsVector(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field,
                      toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(LandFieldsLanes), kernel)(plan, v, u, count, field);
}

void SkyRowVector(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                  const int32_t* fields, const int16_t* shift, uint8_t* rgb, toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(SkyRowLanes), kernel)(plan, weight, bias, fields, shift, rgb);
}

}  // namespace landgen

#endif
