// The field eight samples abreast in AVX2 lanes: the triangle, the parabola and the root worked out and the
// other look-ups taken one by one (the gather instruction is slower on the processors we measured), the sums
// divided in 16 bits and the products over 500 in single precision; and a whole sky row's colours eight pixels
// at a time. Called only where the processor has AVX2.

#include "landgen/land_rows.h"

#if PICTUREGEN_AVX2

#include <algorithm>

#include "landgen/land_lanes_avx2.h"
#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace landgen {

namespace {

using namespace toolkit::avx2;
using namespace landgen::avx2;

// The field's octaves are the eight that BoundsOfEightOctaves bounds: a - t1 + t2 + t3 + t4 + t5.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
// So the sums fit 16 bits, and the field is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit);

// One of the first seven octaves for eight samples; the first starts from a zero field, so its two products
// with it vanish. Each phase and sum adds the field, and what waits for it, last: the chain from one octave's
// field to the next is what the samples wait on.
template <bool kFirst>
PICTUREGEN_AVX2_INLINE __m256i Octave(const LandPlan& plan, int o, const FieldRowTerms& row, __m256i u,
                                      __m256i packed, __m256i a) {
  const LandPlan::Octave& octave = plan.octave[o];
  const __m256i h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
  const __m256i t1Phase = Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), h);
  const __m256i t3Phase = Sub(All(row.t3Phase), LookEach(plan.sine, h));
  const __m256i t1 = WaveAt(octave.t1Kind, octave.t1Shape, Add(t1Phase, a));
  const __m256i t3 = WaveAt(octave.t3Kind, octave.t3Shape, Add(t3Phase, a));
  __m256i sum = Add(Field<11, 10>(packed), a);
  if constexpr (!kFirst) {
    const __m256 factor = _mm256_cvtepi32_ps(a);
    const __m256i t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
    const __m256i t5 =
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
  __m256i t1Phase, t3Phase, t2;
  __m256 t4WaveOver500, t5WaveOver500;
};

__attribute__((target("avx2"))) LastOctave LastOctaveOf(const LandPlan& plan, const FieldRowTerms& row) {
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

PICTUREGEN_AVX2_INLINE __m256i Octave(const LastOctave& last, __m256i a) {
  const __m256i t1 = WaveAt(last.t1Kind, last.t1Shape, Add(last.t1Phase, a));
  const __m256i t3 = WaveAt(last.t3Kind, last.t3Shape, Add(last.t3Phase, a));
  const __m256 factor = _mm256_cvtepi32_ps(a);
  const __m256i t4 = WaveProductOver500(last.t4WaveOver500, factor);
  const __m256i t5 = WaveProductOver500(last.t5WaveOver500, factor);
  return DivideShort<3>(Add(Add(Add(last.t2, a), Add(t4, t5)), Sub(t3, t1)));
}

// field[0..8 kGroups - 1] at us[0..8 kGroups - 1], the groups of eight side by side octave by octave, so that
// one group's look-ups fill the wait for another's.
template <int kGroups>
PICTUREGEN_AVX2_INLINE void GroupFields(const LandPlan& plan, const std::array<FieldRowTerms, 8>& terms,
                                        const LastOctave& last, const int32_t* us, int32_t* field) {
  __m256i u[kGroups], a[kGroups], packed[kGroups][4];
  const uint32_t* sample[kGroups][8];
  for (int g = 0; g < kGroups; ++g) {
    u[g] = Load(us + 8 * g);
    for (int i = 0; i < 8; ++i) sample[g][i] = plan.columns[static_cast<uint32_t>(us[8 * g + i]) & 1023u].data();
    LookColumns(sample[g], 0, packed[g]);
    a[g] = Octave<true>(plan, 0, terms[0], u[g], packed[g][0], _mm256_setzero_si256());
  }
  for (int o = 1; o < 4; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) LookColumns(sample[g], 4, packed[g]);
  for (int o = 4; o < 7; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o - 4], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(field + 8 * g), Octave(last, a[g]));
  }
}

}  // namespace

__attribute__((target("avx2"))) void LandFieldsAvx2(const LandPlan& plan, int32_t v, const int32_t* u, int count,
                                                   int32_t* field) {
  std::array<FieldRowTerms, 8> terms;
  PrepareFieldRow(plan, v, terms);
  const LastOctave last = LastOctaveOf(plan, terms[7]);
  constexpr int kGroups = 3;
  int i = 0;
  for (; i + kGroups * kLandLanes <= count; i += kGroups * kLandLanes) {
    GroupFields<kGroups>(plan, terms, last, u + i, field + i);
  }
  for (; i + kLandLanes <= count; i += kLandLanes) GroupFields<1>(plan, terms, last, u + i, field + i);
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLandLanes] = {}, tailField[kLandLanes];
  std::copy(u + i, u + count, tailU);
  GroupFields<1>(plan, terms, last, tailU, tailField);
  std::copy(tailField, tailField + (count - i), field + i);
}

__attribute__((target("avx2"))) void SkyRowAvx2(const LandPlan& plan, const std::array<int32_t, 3>& weight,
                                                const std::array<int32_t, 3>& bias, const int32_t* fields,
                                                const int16_t* shift, uint8_t* rgb) {
  static_assert(kPictureWidth % kLandLanes == 0);
  for (int x = 0; x < kPictureWidth; x += kLandLanes, rgb += 3 * kLandLanes) {
    const __m256i shifted =
        Add(Load(fields + x), _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(shift + x))));
    const __m256i brightness = Add(Divide<8>(LookEach(plan.sine, shifted)), All(192));
    __m256i colour[3];
    for (int c = 0; c < 3; ++c) {
      const __m256i value = Add(Divide<255>(Times(brightness, All(weight[c]))), All(bias[c]));
      colour[c] = _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), All(255));
    }
    StoreRgb(colour[0], colour[1], colour[2], rgb);
  }
}

}  // namespace landgen

#endif
