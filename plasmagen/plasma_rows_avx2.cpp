// The row form eight columns abreast in AVX2 lanes, every wave worked out rather than looked up, one octave
// along the whole row at a time. Called only where the processor has AVX2.

#include "plasmagen/plasma_rows.h"

#if PICTUREGEN_AVX2

#include <utility>

#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace plasmagen {

namespace {

using namespace toolkit::avx2;

// c = (c - f9 + f8 + f7 + f6 c / 500 + f5 c / 500) / 3 from waves within 512 either side of zero: the sums fit
// 16 bits, and c is a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

PICTUREGEN_AVX2_INLINE __m256i Lanes(const std::array<int32_t, kPlasmaLanes>& values) { return Load(values.data()); }

// One octave along the whole row, eight columns at a time, for the shapes its waves have (0 sine, 1 triangle,
// 2 parabola, 3 root). The first starts from c = 0, so its two products with c vanish and f5 is not needed.
template <bool kFirst, int32_t kF5, int32_t kF7, int32_t kF9>
__attribute__((target("avx2"))) void OctaveAlongRow(const PlasmaPlan& plan, int o, const PlasmaRowTerms& terms,
                                                    int32_t* accumulators) {
  const __m256i pairSum = All(terms.pairSum), f5Phase = All(terms.f5Phase), f7Phase = All(terms.f7Phase);
  const __m256i f9Phase = All(terms.f9Phase);
  for (int block = 0; block < kPlasmaBlocks; ++block) {
    const PlasmaPlan::ColumnTerms& column = plan.columns[block][o];
    auto* at = reinterpret_cast<__m256i*>(accumulators + block * kPlasmaLanes);
    const __m256i c = kFirst ? _mm256_setzero_si256() : _mm256_load_si256(at);
    const __m256i a = Divide<2>(Add(pairSum, Lanes(column.pairSum)));
    const __m256i f7 = WaveOf(kF7, Sub(Add(f7Phase, c), SineAt(a)));
    const __m256i f9 = WaveOf(kF9, Add(Add(f9Phase, Lanes(column.f9Phase)), Add(a, c)));
    __m256i sum = Add(Sub(c, f9), Add(Lanes(column.f8), f7));
    if constexpr (!kFirst) {
      const __m256 factor = _mm256_cvtepi32_ps(c);
      const __m256i f5 = WaveOf(kF5, Add(f5Phase, a));
      sum = Add(sum, Add(WaveProductOver500(_mm256_loadu_ps(column.f6Over500.data()), factor),
                         WaveProductOver500(WaveOver500(f5), factor)));
    }
    _mm256_store_si256(at, DivideShort<3>(sum));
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

// A colour channel: the wave over 4, offset by 128.
PICTUREGEN_AVX2_INLINE __m256i Channel(int32_t kind, __m256i phase) {
  return Add(Divide<4>(WaveOf(kind, phase)), All(128));
}

}  // namespace

__attribute__((target("avx2"))) void PlasmaRowAvx2(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  std::array<PlasmaRowTerms, 8> row;
  PreparePlasmaRow(plan, y, row);
  // The row's accumulators, eight columns a vector. Each octave runs along the whole row before the next: the
  // columns do not wait on each other, where the octaves of one column do.
  alignas(32) std::array<int32_t, kPictureWidth> c;
  auto at = [&c](int block) { return reinterpret_cast<__m256i*>(c.data() + block * kPlasmaLanes); };
  for (int o = 0; o < 8; ++o) {
    const PlasmaPlan::Octave& octave = plan.octave[o];
    const int shapes = 16 * octave.f5Kind + 4 * octave.f7Kind + octave.f9Kind;
    (o == 0 ? kFirstPasses : kLaterPasses)[shapes](plan, o, row[o], c.data());
  }
  const __m256i redPhase = All(plan.redPhase);
  const __m256i greenPhase = All(plan.greenPhase - 2 * y);
  const __m256i bluePhase = All(plan.bluePhase + y);
  __m256i x = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int block = 0; block < kPlasmaBlocks; ++block, rgb += 3 * kPlasmaLanes) {
    const __m256i value = _mm256_load_si256(at(block));
    const __m256i red = Channel(plan.redKind, Add(Add(value, x), redPhase));
    const __m256i green = Channel(plan.greenKind, Add(value, greenPhase));
    const __m256i blue = Channel(plan.blueKind, Add(Sub(value, x), bluePhase));
    StoreRgb(red, green, blue, rgb);
    x = Add(x, All(kPlasmaLanes));
  }
}

}  // namespace plasmagen

#endif
