// The field eight samples abreast in AVX2 lanes: the triangle, the parabola and the root worked out and the
// other look-ups taken one by one (the gather instruction is slower on the processors we measured), the sums
// divided in 16 bits and the products over 500 in single precision. Called only where the processor has AVX2.

#include "landgen/land_rows.h"

#if PICTUREGEN_AVX2

#include <algorithm>

#include "toolkit/avx2_divide.h"
#include "toolkit/avx2_lanes.h"
#include "toolkit/avx2_waves.h"

namespace landgen {

namespace {

using namespace toolkit::avx2;

// How large the field can grow, octave by octave, from waves of at most kWaveLimit either side of zero: the
// field and the sum divided by 3.
struct FieldBounds {
  int32_t field = 0, sum = 0;
};
constexpr FieldBounds Bounds() {
  FieldBounds bounds;
  int32_t field = 0;
  for (int o = 0; o < 8; ++o) {
    const int32_t sum = field + 3 * kWaveLimit + 2 * (kWaveLimit * field / 500);  // a - t1 + t2 + t3 + t4 + t5
    field = sum / 3;
    bounds = {std::max(bounds.field, field), std::max(bounds.sum, sum)};
  }
  return bounds;
}
constexpr FieldBounds kBounds = Bounds();
// So the sums fit 16 bits, and the field is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.field <= kFactorLimit);

// The signed field of the given width whose lowest bit is at the given place.
template <int kLow, int kWidth>
PICTUREGEN_AVX2_INLINE __m256i Field(__m256i packed) {
  return _mm256_srai_epi32(_mm256_slli_epi32(packed, 32 - kLow - kWidth), 32 - kWidth);
}

__attribute__((target("avx2"))) __m256i EightFields(const LandPlan& plan, const std::array<FieldRowTerms, 8>& terms,
                                                   __m256i u) {
  __m256i a = _mm256_setzero_si256();
  for (int o = 0; o < 7; ++o) {
    const LandPlan::Octave& octave = plan.octave[o];
    const FieldRowTerms& row = terms[o];
    const __m256i packed = LookEach(reinterpret_cast<const int32_t*>(octave.columns.data()), u);
    const __m256i h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
    const __m256i t1 =
        WaveAt(octave.t1Kind, octave.t1Shape, Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), Add(h, a)));
    const __m256i t3 = WaveAt(octave.t3Kind, octave.t3Shape, Sub(Add(All(row.t3Phase), a), LookEach(plan.sine, h)));
    __m256i sum = Add(Sub(a, t1), Add(Field<11, 10>(packed), t3));
    // The first octave starts from a zero field, so its two products with it vanish.
    if (o > 0) {
      const __m256 factor = _mm256_cvtepi32_ps(a);
      const __m256i t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
      const __m256i t5 =
          WaveProductOver500(WaveOver500(WaveAt(octave.t5Kind, octave.t5Shape, Add(All(row.t5Phase), h))), factor);
      sum = Add(sum, Add(t4, t5));
    }
    a = DivideShort<3>(sum);
  }
  // Every remainder of the last octave is taken mod 1, so everything but the field itself is the same for
  // every sample: only t1 and t3 need a look-up.
  const LandPlan::Octave& last = plan.octave[7];
  const FieldRowTerms& row = terms[7];
  const auto packed = static_cast<int32_t>(last.columns[0]);
  const int32_t h = ((packed >> 21) + row.h) / 2;
  const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(packed) << 11) >> 22;
  const int32_t t4Wave = static_cast<int32_t>(static_cast<uint32_t>(packed) << 22) >> 22;
  const auto Phase = [](int32_t value) { return static_cast<uint32_t>(value); };
  const int32_t t5Wave = last.t5Shape[(Phase(row.t5Phase) + Phase(h)) & 1023u];
  const auto t1Phase = static_cast<int32_t>(Phase(row.t1Phase) + Phase(h));
  const auto t3Phase = static_cast<int32_t>(Phase(row.t3Phase) - Phase(plan.sine[Phase(h) & 1023u]));
  const __m256i t1 = WaveAt(last.t1Kind, last.t1Shape, Add(All(t1Phase), a));
  const __m256i t3 = WaveAt(last.t3Kind, last.t3Shape, Add(All(t3Phase), a));
  const __m256 factor = _mm256_cvtepi32_ps(a);
  const __m256i t4 = WaveProductOver500(WaveOver500(All(t4Wave)), factor);
  const __m256i t5 = WaveProductOver500(WaveOver500(All(t5Wave)), factor);
  return DivideShort<3>(Add(Add(Sub(a, t1), Add(All(t2), t3)), Add(t4, t5)));
}

}  // namespace

__attribute__((target("avx2"))) void LandFieldsAvx2(const LandPlan& plan, int32_t v, const int32_t* u, int count,
                                                   int32_t* field) {
  std::array<FieldRowTerms, 8> terms;
  PrepareFieldRow(plan, v, terms);
  int i = 0;
  for (; i + kLandLanes <= count; i += kLandLanes) {
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(field + i), EightFields(plan, terms, lanes));
  }
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLandLanes] = {}, tailField[kLandLanes];
  std::copy(u + i, u + count, tailU);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(tailField),
                      EightFields(plan, terms, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tailU))));
  std::copy(tailField, tailField + (count - i), field + i);
}

}  // namespace landgen

#endif
