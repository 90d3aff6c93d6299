// The row form in WebAssembly SIMD lanes, as the AVX2 form (plasma_rows_avx2.cpp) computes it, one octave along
// the whole row at a time, each block of eight columns as two vectors of four. The triangle, the parabola and
// the root are worked out; the sine and the colours are looked up, which in the browsers ran faster than the
// AVX2 form's polynomial (a picture's rows in 0.4 of the portable form's time, against 0.6). Built only into a
// module compiled with 128-bit SIMD.

#include "plasmagen/plasma_rows.h"

#if PICTUREGEN_SIMD128

#include <utility>

#include "toolkit/fast/simd128_divide.h"
#include "toolkit/fast/simd128_lanes.h"
#include "toolkit/fast/simd128_waves.h"

namespace plasmagen {

namespace {

using namespace toolkit::simd128;

// c = (c - f9 + f8 + f7 + f6 c / 500 + f5 c / 500) / 3 from waves within 512 either side of zero: the sums fit
// 16 bits, and c is a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);
static_assert(kPlasmaLanes % kLanes == 0);

// One octave along the whole row, four columns at a time, for the shapes its waves have (0 sine, 1 triangle,
// 2 parabola, 3 root). The first starts from c = 0, so its two products with c vanish and f5 is not needed.
template <bool kFirst, int32_t kF5, int32_t kF7, int32_t kF9>
void OctaveAlongRow(const PlasmaPlan& plan, int o, const PlasmaRowTerms& terms, int32_t* accumulators) {
  const v128_t pairSum = All(terms.pairSum), f5Phase = All(terms.f5Phase), f7Phase = All(terms.f7Phase);
  const v128_t f9Phase = All(terms.f9Phase);
  const PlasmaPlan::Octave& octave = plan.octave[o];
  for (int block = 0; block < kPlasmaBlocks; ++block) {
    const PlasmaPlan::ColumnTerms& column = plan.columns[block][o];
    for (int lane = 0; lane < kPlasmaLanes; lane += kLanes) {
      int32_t* at = accumulators + block * kPlasmaLanes + lane;
      const v128_t c = kFirst ? All(0) : Load(at);
      const v128_t a = Divide<2>(Add(pairSum, Load(column.pairSum.data() + lane)));
      const v128_t f7 = WaveAt(kF7, octave.f7Shape, Sub(Add(f7Phase, c), LookEach(plan.sine, a)));
      const v128_t f9Lanes = Load(column.f9Phase.data() + lane);
      const v128_t f9 = WaveAt(kF9, octave.f9Shape, Add(Add(f9Phase, f9Lanes), Add(a, c)));
      v128_t sum = Add(Sub(c, f9), Add(Load(column.f8.data() + lane), f7));
      if constexpr (!kFirst) {
        const v128_t factor = wasm_f32x4_convert_i32x4(c);
        const v128_t f5 = WaveAt(kF5, octave.f5Shape, Add(f5Phase, a));
        sum = Add(sum, Add(WaveProductOver500(Load(column.f6Over500.data() + lane), factor),
                           WaveProductOver500(WaveOver500(f5), factor)));
      }
      Store(at, DivideShort<3>(sum));
    }
  }
}

using OctavePass = void (*)(const PlasmaPlan&, int, const PlasmaRowTerms&, int32_t*);

// The passes by shapes, f5's times 16 plus f7's times 4 plus f9's.
template <bool kFirst, int... kShapes>
constexpr std::array<OctavePass, 64> PassesFor(std::integer_sequence<int, kShapes...>) {
  return {&OctaveAlongRow<kFirst, kShapes / 16, kShapes / 4 % 4, kShapes % 4>...};
}
constexpr auto kFirstPasses = PassesFor<true>(std::make_integer_sequence<int, 64>());
constexpr auto kLaterPasses = PassesFor<false>(std::make_integer_sequence<int, 64>());

}  // namespace

void PlasmaRowSimd128(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  std::array<PlasmaRowTerms, 8> row;
  PreparePlasmaRow(plan, y, row);
  // The row's accumulators. Each octave runs along the whole row before the next: the columns do not wait on
  // each other, where the octaves of one column do.
  alignas(16) std::array<int32_t, kPictureWidth> c;
  for (int o = 0; o < 8; ++o) {
    const PlasmaPlan::Octave& octave = plan.octave[o];
    const int shapes = 16 * octave.f5Kind + 4 * octave.f7Kind + octave.f9Kind;
    (o == 0 ? kFirstPasses : kLaterPasses)[shapes](plan, o, row[o], c.data());
  }
  const v128_t redPhase = All(plan.redPhase);
  const v128_t greenPhase = All(plan.greenPhase - 2 * y);
  const v128_t bluePhase = All(plan.bluePhase + y);
  v128_t x = wasm_i32x4_make(0, 1, 2, 3);
  for (int first = 0; first < kPictureWidth; first += kLanes, rgb += 3 * kLanes) {
    const v128_t value = Load(c.data() + first);
    const v128_t red = LookEach(plan.red.data(), Add(Add(value, x), redPhase));
    const v128_t green = LookEach(plan.green.data(), Add(value, greenPhase));
    const v128_t blue = LookEach(plan.blue.data(), Add(Sub(value, x), bluePhase));
    StoreRgb(red, green, blue, rgb);
    x = Add(x, All(kLanes));
  }
}

}  // namespace plasmagen

#endif
