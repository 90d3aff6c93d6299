// The field eight samples abreast in AVX2 lanes: every table look-up a gather, every division by a constant a
// multiply and a shift. Called only where the processor has AVX2.

#include "landgen/land_rows.h"

#if PICTUREGEN_AVX2

#include <algorithm>

#include "toolkit/avx2_divide.h"
#include "toolkit/avx2_lanes.h"

namespace landgen {

namespace {

using namespace toolkit::avx2;

// The signed field of the given width whose lowest bit is at the given place.
template <int kLow, int kWidth>
PICTUREGEN_AVX2_INLINE __m256i Field(__m256i packed) {
  return _mm256_srai_epi32(_mm256_slli_epi32(packed, 32 - kLow - kWidth), 32 - kWidth);
}

__attribute__((target("avx2"))) __m256i EightFields(const LandPlan& plan, const std::array<FieldRowTerms, 8>& terms,
                                                   __m256i u) {
  const __m256i column = _mm256_and_si256(u, All(1023));
  __m256i a = _mm256_setzero_si256();
  for (int o = 0; o < 7; ++o) {
    const LandPlan::Octave& octave = plan.octave[o];
    const FieldRowTerms& row = terms[o];
    const __m256i packed =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(octave.columns.data()), column, 4);
    const __m256i h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
    const __m256i t1 = Look(octave.t1Shape, Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), Add(h, a)));
    const __m256i t3 = Look(octave.t3Shape, Sub(Add(All(row.t3Phase), a), Look(plan.sine, h)));
    __m256i sum = Add(Sub(a, t1), Add(Field<11, 10>(packed), t3));
    // The first octave starts from a zero field, so its two products with it vanish.
    if (o > 0) {
      const __m256i t4 = Divide<500>(Times(Field<0, 10>(packed), a));
      const __m256i t5 = Divide<500>(Times(Look(octave.t5Shape, Add(All(row.t5Phase), h)), a));
      sum = Add(sum, Add(t4, t5));
    }
    a = Divide<3>(sum);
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
  const __m256i t1 = Look(last.t1Shape, Add(All(t1Phase), a));
  const __m256i t3 = Look(last.t3Shape, Add(All(t3Phase), a));
  const __m256i t4 = Divide<500>(Times(All(t4Wave), a));
  const __m256i t5 = Divide<500>(Times(All(t5Wave), a));
  return Divide<3>(Add(Add(Sub(a, t1), Add(All(t2), t3)), Add(t4, t5)));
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
