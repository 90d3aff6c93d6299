// The fine rows' field eight samples abreast in AVX2 lanes, as land_rows_avx2.cpp takes the design's: the refined
// triangle worked out and the other look-ups taken one by one, the sums divided in 16 bits and the products over
// 500 in single precision, every K times a shift. Called only where the processor has AVX2, for scales that are
// powers of two, whose refined phases wrap on their low bits as the lanes' arithmetic does.

#include "landgen/land_fine.h"

#if PICTUREGEN_AVX2

#include <algorithm>

#include "landgen/land_lanes_avx2.h"
#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_fine_waves.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace landgen {

namespace {

using namespace toolkit::avx2;
using namespace landgen::avx2;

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

// One of the first seven octaves for eight samples; the first starts from a zero field, so its two products
// with it vanish.
template <bool kFirst>
PICTUREGEN_AVX2_INLINE __m256i FineOctave(const Lanes& lanes, int o, const FineFieldRowTerms& row, __m256i u,
                                          __m256i packed, __m256i a) {
  const FineLandPlan::Octave& octave = lanes.plan.octave[o];
  const FineScale& scale = lanes.scale;
  const __m256i h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
  const __m256i scaledH = Scaled(scale, h), scaledA = Scaled(scale, a);
  const __m256i t1Phase = Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), scaledH);
  const __m256i t3Phase = Sub(All(row.t3Phase), Scaled(scale, LookEach(lanes.sine, h)));
  const __m256i t1 = FineWaveAt(octave.t1Shape, lanes.t1Shape[o], scale, Add(t1Phase, scaledA));
  const __m256i t3 = FineWaveAt(octave.t3Shape, lanes.t3Shape[o], scale, Add(t3Phase, scaledA));
  __m256i sum = Add(Field<11, 10>(packed), a);
  if constexpr (!kFirst) {
    const __m256 factor = _mm256_cvtepi32_ps(a);
    const __m256i t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
    const __m256i t5Wave = FineWaveAt(octave.t5Shape, lanes.t5Shape[o], scale, Add(All(row.t5Phase), scaledH));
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
  __m256i t1Phase, t3Phase, t2;
  __m256 t4WaveOver500, t5WaveOver500;
};

__attribute__((target("avx2"))) LastOctave LastOctaveOf(const FineLandBank& fine, const Lanes& lanes,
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

PICTUREGEN_AVX2_INLINE __m256i FineOctave(const Lanes& lanes, const LastOctave& last, __m256i a) {
  const __m256i scaledA = Scaled(lanes.scale, a);
  const __m256i t1 = FineWaveAt(last.t1Kind, last.t1Shape, lanes.scale, Add(last.t1Phase, scaledA));
  const __m256i t3 = FineWaveAt(last.t3Kind, last.t3Shape, lanes.scale, Add(last.t3Phase, scaledA));
  const __m256 factor = _mm256_cvtepi32_ps(a);
  const __m256i t4 = WaveProductOver500(last.t4WaveOver500, factor);
  const __m256i t5 = WaveProductOver500(last.t5WaveOver500, factor);
  return DivideShort<3>(Add(Add(Add(last.t2, a), Add(t4, t5)), Sub(t3, t1)));
}

// field[0..8 kGroups - 1] at us[0..8 kGroups - 1], the groups of eight side by side octave by octave, so that
// one group's look-ups fill the wait for another's.
template <int kGroups>
PICTUREGEN_AVX2_INLINE void GroupFields(const Lanes& lanes, const std::array<FineFieldRowTerms, 8>& terms,
                                        const LastOctave& last, const int32_t* us, int32_t* field) {
  __m256i u[kGroups], a[kGroups], packed[kGroups][4];
  const uint32_t* sample[kGroups][8];
  const auto mask = static_cast<uint32_t>(lanes.phaseMask);
  for (int g = 0; g < kGroups; ++g) {
    u[g] = Load(us + 8 * g);
    for (int i = 0; i < 8; ++i) sample[g][i] = lanes.plan.columns[static_cast<uint32_t>(us[8 * g + i]) & mask].data();
    LookColumns(sample[g], 0, packed[g]);
    a[g] = FineOctave<true>(lanes, 0, terms[0], u[g], packed[g][0], _mm256_setzero_si256());
  }
  for (int o = 1; o < 4; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = FineOctave<false>(lanes, o, terms[o], u[g], packed[g][o], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) LookColumns(sample[g], 4, packed[g]);
  for (int o = 4; o < 7; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = FineOctave<false>(lanes, o, terms[o], u[g], packed[g][o - 4], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(field + 8 * g), FineOctave(lanes, last, a[g]));
  }
}

}  // namespace

__attribute__((target("avx2"))) void FineLandFieldsAvx2(const FineLandBank& fine,
                                                       const std::array<FineFieldRowTerms, 8>& terms,
                                                       const int32_t* u, int32_t count, int32_t* field) {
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
  constexpr int kGroups = 3, kLanes = 8;
  int32_t i = 0;
  for (; i + kGroups * kLanes <= count; i += kGroups * kLanes) GroupFields<kGroups>(lanes, terms, last, u + i, field + i);
  for (; i + kLanes <= count; i += kLanes) GroupFields<1>(lanes, terms, last, u + i, field + i);
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLanes] = {}, tailField[kLanes];
  std::copy(u + i, u + count, tailU);
  GroupFields<1>(lanes, terms, last, tailU, tailField);
  std::copy(tailField, tailField + (count - i), field + i);
}

}  // namespace landgen

#endif
