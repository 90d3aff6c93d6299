// The field four samples abreast in WebAssembly SIMD lanes, and a whole sky row's colours four pixels at a
// time, as the AVX2 forms (land_rows_avx2.cpp) compute them. Built only into a module compiled with 128-bit
// SIMD.

#include "landgen/land_rows.h"

#if PICTUREGEN_SIMD128

#include <algorithm>

#include "toolkit/fast/simd128_divide.h"
#include "toolkit/fast/simd128_lanes.h"
#include "toolkit/fast/simd128_waves.h"

namespace landgen {

namespace {

using namespace toolkit::simd128;

// The field's octaves are the eight that BoundsOfEightOctaves bounds: a - t1 + t2 + t3 + t4 + t5.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
// So the sums fit 16 bits, and the field is a factor the products over 500 take.
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit);

// The signed field of the given width whose lowest bit is at the given place.
template <int kLow, int kWidth>
PICTUREGEN_SIMD128_INLINE v128_t Field(v128_t packed) {
  return wasm_i32x4_shr(wasm_i32x4_shl(packed, 32 - kLow - kWidth), 32 - kWidth);
}

// The column terms of the four samples in octaves o..o + 3, one vector an octave: a 16-byte load a sample,
// turned from samples into octaves.
PICTUREGEN_SIMD128_INLINE void LookColumns(const uint32_t* const (&sample)[kLanes], int o, v128_t (&packed)[4]) {
  const v128_t r0 = wasm_v128_load(sample[0] + o), r1 = wasm_v128_load(sample[1] + o);
  const v128_t r2 = wasm_v128_load(sample[2] + o), r3 = wasm_v128_load(sample[3] + o);
  const v128_t t0 = wasm_i32x4_shuffle(r0, r1, 0, 4, 1, 5), t1 = wasm_i32x4_shuffle(r2, r3, 0, 4, 1, 5);
  const v128_t t2 = wasm_i32x4_shuffle(r0, r1, 2, 6, 3, 7), t3 = wasm_i32x4_shuffle(r2, r3, 2, 6, 3, 7);
  packed[0] = wasm_i64x2_shuffle(t0, t1, 0, 2);
  packed[1] = wasm_i64x2_shuffle(t0, t1, 1, 3);
  packed[2] = wasm_i64x2_shuffle(t2, t3, 0, 2);
  packed[3] = wasm_i64x2_shuffle(t2, t3, 1, 3);
}

// One of the first seven octaves for four samples; the first starts from a zero field, so its two products
// with it vanish.
template <bool kFirst>
PICTUREGEN_SIMD128_INLINE v128_t Octave(const LandPlan& plan, int o, const FieldRowTerms& row, v128_t u,
                                        v128_t packed, v128_t a) {
  const LandPlan::Octave& octave = plan.octave[o];
  const v128_t h = Divide<2>(Add(Field<21, 11>(packed), All(row.h)));
  const v128_t t1Phase = Add(Add(Times(u, All(octave.r0)), All(row.t1Phase)), h);
  const v128_t t3Phase = Sub(All(row.t3Phase), LookEach(plan.sine, h));
  const v128_t t1 = WaveAt(octave.t1Kind, octave.t1Shape, Add(t1Phase, a));
  const v128_t t3 = WaveAt(octave.t3Kind, octave.t3Shape, Add(t3Phase, a));
  v128_t sum = Add(Field<11, 10>(packed), a);
  if constexpr (!kFirst) {
    const v128_t factor = wasm_f32x4_convert_i32x4(a);
    const v128_t t4 = WaveProductOver500(WaveOver500(Field<0, 10>(packed)), factor);
    const v128_t t5 =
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
  v128_t t1Phase, t3Phase, t2;
  v128_t t4WaveOver500, t5WaveOver500;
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

PICTUREGEN_SIMD128_INLINE v128_t Octave(const LastOctave& last, v128_t a) {
  const v128_t t1 = WaveAt(last.t1Kind, last.t1Shape, Add(last.t1Phase, a));
  const v128_t t3 = WaveAt(last.t3Kind, last.t3Shape, Add(last.t3Phase, a));
  const v128_t factor = wasm_f32x4_convert_i32x4(a);
  const v128_t t4 = WaveProductOver500(last.t4WaveOver500, factor);
  const v128_t t5 = WaveProductOver500(last.t5WaveOver500, factor);
  return DivideShort<3>(Add(Add(Add(last.t2, a), Add(t4, t5)), Sub(t3, t1)));
}

// field[0..4 kGroups - 1] at us[0..4 kGroups - 1], the groups of four side by side octave by octave, so that
// one group's look-ups fill the wait for another's.
template <int kGroups>
PICTUREGEN_SIMD128_INLINE void GroupFields(const LandPlan& plan, const std::array<FieldRowTerms, 8>& terms,
                                           const LastOctave& last, const int32_t* us, int32_t* field) {
  v128_t u[kGroups], a[kGroups], packed[kGroups][4];
  const uint32_t* sample[kGroups][kLanes];
  for (int g = 0; g < kGroups; ++g) {
    u[g] = Load(us + kLanes * g);
    for (int i = 0; i < kLanes; ++i) {
      sample[g][i] = plan.columns[static_cast<uint32_t>(us[kLanes * g + i]) & 1023u].data();
    }
    LookColumns(sample[g], 0, packed[g]);
    a[g] = Octave<true>(plan, 0, terms[0], u[g], packed[g][0], All(0));
  }
  for (int o = 1; o < 4; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) LookColumns(sample[g], 4, packed[g]);
  for (int o = 4; o < 7; ++o) {
    for (int g = 0; g < kGroups; ++g) a[g] = Octave<false>(plan, o, terms[o], u[g], packed[g][o - 4], a[g]);
  }
  for (int g = 0; g < kGroups; ++g) Store(field + kLanes * g, Octave(last, a[g]));
}

}  // namespace

void LandFieldsSimd128(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field) {
  std::array<FieldRowTerms, 8> terms;
  PrepareFieldRow(plan, v, terms);
  const LastOctave last = LastOctaveOf(plan, terms[7]);
  constexpr int kGroups = 2;
  int i = 0;
  for (; i + kGroups * kLanes <= count; i += kGroups * kLanes) {
    GroupFields<kGroups>(plan, terms, last, u + i, field + i);
  }
  for (; i + kLanes <= count; i += kLanes) GroupFields<1>(plan, terms, last, u + i, field + i);
  if (i == count) return;
  // The last few samples in lanes of their own, the rest of them idle.
  int32_t tailU[kLanes] = {}, tailField[kLanes];
  std::copy(u + i, u + count, tailU);
  GroupFields<1>(plan, terms, last, tailU, tailField);
  std::copy(tailField, tailField + (count - i), field + i);
}

void SkyRowSimd128(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                   const int32_t* fields, const int16_t* shift, uint8_t* rgb) {
  static_assert(kPictureWidth % kLanes == 0);
  for (int x = 0; x < kPictureWidth; x += kLanes, rgb += 3 * kLanes) {
    const v128_t shifted = Add(Load(fields + x), wasm_i32x4_load16x4(shift + x));
    const v128_t brightness = Add(Divide<8>(LookEach(plan.sine, shifted)), All(192));
    v128_t colour[3];
    for (int c = 0; c < 3; ++c) {
      const v128_t value = Add(Divide<255>(Times(brightness, All(weight[c]))), All(bias[c]));
      colour[c] = wasm_i32x4_min(wasm_i32x4_max(value, All(0)), All(255));
    }
    StoreRgb(colour[0], colour[1], colour[2], rgb);
  }
}

}  // namespace landgen

#endif
