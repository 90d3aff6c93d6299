// The fine rows' field a vector of samples abreast, written once and compiled for every target
// (foreach_target.h includes this file once for each), as land_rows_lanes.cpp takes the design's: the refined
// triangle worked out and the other look-ups taken one by one, the sums divided in 16 bits and the products over
// 500 in single precision, every K times a shift. For scales that are powers of two, whose refined phases wrap
// on their low bits as the lanes' arithmetic does; others take the portable form.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "landgen/land_fine_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>

#include "landgen/land_fine.h"
#include "toolkit/fast/fine_lanes-inl.h"
#include "toolkit/fast/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace landgen::HWY_NAMESPACE {

// The fine field's form for this target, which HWY_EXPORT collects.
void FineLandFieldsLanes(const FineLandBank& fine, const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u,
                         int32_t count, int32_t* field);

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE || HWY_TARGET == HWY_WASM

// The page keeps its fine rows portable: the passes for every shape would double the module it loads.

// One lane a step is no vector, and the column terms are read a 128-bit block a sample, which vectors of a
// length known only when run cannot take: there the portable form runs.
void FineLandFieldsLanes(const FineLandBank& fine, const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u,
                         int32_t count, int32_t* field) {
  FineLandFieldsPortable(fine, terms, u, count, field);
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

// The refined waves lie between the table's, so the design's bounds hold: the sums fit 16 bits, and the field is
// a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

// What the lanes read of the bank for one call: its shapes, resolved, and its scale.
struct Lanes {
  const FineLandPlan& plan;
  FineScale scale;
  const int32_t* sine;  // the design's table's, which h is looked up in
  int32_t phaseMask;    // a refined shape's phases less one
  std::array<const int32_t*, 8> t1Shape, t3Shape, t5Shape;
};

// One of the first seven octaves for a vector of samples; the first starts from a zero field, so its two products
// with it vanish.
template <bool kFirst>
HWY_INLINE Vec32 FineOctave(const Lanes& lanes, int o, const FineFieldRowTerms& row, Vec32 u,
                                          Vec32 packed, Vec32 a) {
  const FineLandPlan::Octave& octave = lanes.plan.octave[o];
  const FineScale& scale = lanes.scale;
  const Vec32 h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
  const Vec32 scaledH = Scaled(scale, h), scaledA = Scaled(scale, a);
  const Vec32 t1Phase = Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), scaledH);
  const Vec32 t3Phase = Sub(All(row.t3Phase), Scaled(scale, LookEach(lanes.sine, h)));
  const Vec32 t1 = FineWaveAt(octave.t1Shape, lanes.t1Shape[o], scale, Add(t1Phase, scaledA));
  const Vec32 t3 = FineWaveAt(octave.t3Shape, lanes.t3Shape[o], scale, Add(t3Phase, scaledA));
  Vec32 sum = Add(Field<11, 10>(packed), a);
  if constexpr (!kFirst) {
    const VecFloat factor = hn::ConvertTo(Floats(), a);
    const Vec32 t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
    const Vec32 t5Wave = FineWaveAt(octave.t5Shape, lanes.t5Shape[o], scale, Add(All(row.t5Phase), scaledH));
    sum = Add(sum, Add(t4, WaveProductOver500(WaveOver500(t5Wave), factor)));
  }
  return DivideShort<3>(Add(sum, Sub(t3, t1)));
}

// Every remainder of the last octave is taken mod 1, so everything but the field itself is the same for every
// sample: only t1 and t3 need a look-up.
struct LastOctave {
  int32_t t1Kind, t3Kind;
  const int32_t* t1Shape;
  const int32_t* t3Shape;
  Vec32 t1Phase, t3Phase, t2;
  VecFloat t4WaveOver500, t5WaveOver500;
};

LastOctave LastOctaveOf(const FineLandBank& fine, const Lanes& lanes,
                                                       const FineFieldRowTerms& row) {
  const FineLandPlan::Octave& last = lanes.plan.octave[7];
  const auto column = static_cast<int32_t>(lanes.plan.columns[0][7]);
  const int32_t h = ((column >> 21) + row.h) / 2;
  const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(column) << 11) >> 22;
  const int32_t t4Wave = static_cast<int32_t>(static_cast<uint32_t>(column) << 22) >> 22;
  const auto K = static_cast<uint32_t>(fine.scale);
  const uint32_t scaledH = K * static_cast<uint32_t>(h);
  const int32_t t5Wave = fine.waves.At(lanes.t5Shape[7], static_cast<int32_t>(static_cast<uint32_t>(row.t5Phase) + scaledH));
  const auto t1Phase = static_cast<int32_t>(static_cast<uint32_t>(row.t1Phase) + scaledH);
  const auto t3Phase = static_cast<int32_t>(static_cast<uint32_t>(row.t3Phase) -
                                            K * static_cast<uint32_t>(toolkit::At(lanes.sine, static_cast<uint32_t>(h))));
  return {last.t1Shape, last.t3Shape, lanes.t1Shape[7], lanes.t3Shape[7], All(t1Phase), All(t3Phase), All(t2),
          WaveOver500(All(t4Wave)), WaveOver500(All(t5Wave))};
}

HWY_INLINE Vec32 FineOctave(const Lanes& lanes, const LastOctave& last, Vec32 a) {
  const Vec32 scaledA = Scaled(lanes.scale, a);
  const Vec32 t1 = FineWaveAt(last.t1Kind, last.t1Shape, lanes.scale, Add(last.t1Phase, scaledA));
  const Vec32 t3 = FineWaveAt(last.t3Kind, last.t3Shape, lanes.scale, Add(last.t3Phase, scaledA));
  const VecFloat factor = hn::ConvertTo(Floats(), a);
  const Vec32 t4 = WaveProductOver500(last.t4WaveOver500, factor);
  const Vec32 t5 = WaveProductOver500(last.t5WaveOver500, factor);
  return DivideShort<3>(Add(Add(Add(last.t2, a), Add(t4, t5)), Sub(t3, t1)));
}

// field[0..kLanes kGroups - 1] at us[0..kLanes kGroups - 1], the groups of a vector side by side octave by
// octave, so that one group's look-ups fill the wait for another's.
template <int kGroups>
HWY_INLINE void GroupFields(const Lanes& lanes, const std::array<FineFieldRowTerms, 8>& terms,
                                        const LastOctave& last, const int32_t* us, int32_t* field) {
  Vec32 u[kGroups], a[kGroups], packed[kGroups][4];
  const uint32_t* sample[kGroups][kLanes];
  const auto mask = static_cast<uint32_t>(lanes.phaseMask);
  for (int g = 0; g < kGroups; ++g) {
    u[g] = Load(us + kLanes * g);
    for (size_t i = 0; i < kLanes; ++i) {
      sample[g][i] = lanes.plan.columns[static_cast<uint32_t>(us[kLanes * g + i]) & mask].data();
    }
    FourWordsTransposed(sample[g], 0, packed[g]);
    a[g] = FineOctave<true>(lanes, 0, terms[0], u[g], packed[g][0], hn::Zero(Lanes32()));
  }
  for (int o = 1; o < 4; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = FineOctave<false>(lanes, o, terms[o], u[g], packed[g][o], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) FourWordsTransposed(sample[g], 4, packed[g]);
  for (int o = 4; o < 7; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = FineOctave<false>(lanes, o, terms[o], u[g], packed[g][o - 4], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) {
    hn::StoreU(FineOctave(lanes, last, a[g]), Lanes32(), field + kLanes * g);
  }
}

}  // namespace

void FineLandFieldsLanes(const FineLandBank& fine, const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u,
                         int32_t count, int32_t* field) {
  if ((fine.scale & (fine.scale - 1)) != 0) return FineLandFieldsPortable(fine, terms, u, count, field);
  const toolkit::FineWaveTable& waves = fine.waves;
  Lanes lanes{fine.plan, FineScaleOf(__builtin_ctz(static_cast<unsigned>(fine.scale)), waves.tablePhases),
              waves.TableShape(0), waves.phases - 1, {}, {}, {}};
  for (int o = 0; o < 8; ++o) {
    lanes.t1Shape[o] = waves.Shape(fine.plan.octave[o].t1Shape);
    lanes.t3Shape[o] = waves.Shape(fine.plan.octave[o].t3Shape);
    lanes.t5Shape[o] = waves.Shape(fine.plan.octave[o].t5Shape);
  }
  const LastOctave last = LastOctaveOf(fine, lanes, terms[7]);
  constexpr int kGroups = 3, kStep = static_cast<int>(kLanes);
  int32_t i = 0;
  for (; i + kGroups * kStep <= count; i += kGroups * kStep) GroupFields<kGroups>(lanes, terms, last, u + i, field + i);
  for (; i + kStep <= count; i += kStep) GroupFields<1>(lanes, terms, last, u + i, field + i);
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLanes] = {}, tailField[kLanes];
  std::copy(u + i, u + count, tailU);
  GroupFields<1>(lanes, terms, last, tailU, tailField);
  std::copy(tailField, tailField + (count - i), field + i);
}

#endif

}  // namespace landgen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace landgen {

HWY_EXPORT(FineLandFieldsLanes);

FineLandFieldsForm FineLandFieldsVector(toolkit::Kernel kernel) {
  return toolkit::FormFor(HWY_DISPATCH_TABLE(FineLandFieldsLanes), kernel);
}

}  // namespace landgen

#endif
