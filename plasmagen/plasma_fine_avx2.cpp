// The fine row form eight columns abreast in AVX2 lanes, every wave worked out rather than looked up, one octave
// along the whole row at a time, as plasma_rows_avx2.cpp does for the design's rows. Called only where the
// processor has AVX2; scales that are no power of two take the portable form.

#include "plasmagen/plasma_fine.h"

#if PICTUREGEN_AVX2

#include <algorithm>
#include <utility>

#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_fine_waves.h"
#include "toolkit/fast/avx2_lanes.h"
#include "toolkit/fast/avx2_waves.h"

namespace plasmagen {

namespace {

using namespace toolkit::avx2;

// The refined waves lie between the table's, so the design's bounds hold: sums fit 16 bits, and c is a factor
// the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

// One octave along the whole row for the shapes of f5, f7 and f9; the first starts from c = 0.
template <bool kFirst, int32_t kF5, int32_t kF7, int32_t kF9>
__attribute__((target("avx2"))) void FineOctaveAlongRow(const FinePlasmaPlan& plan, const FineScale& scale, int o,
                                                        const FinePlasmaRowTerms& terms, int32_t begin, int32_t end,
                                                        int32_t* accumulators) {
  const FinePlasmaPlan::ColumnTerms& columns = plan.columns[o];
  const FinePlasmaPlan::Octave& octave = plan.octave[o];
  const __m256i pairSum = All(terms.pairSum), f5Phase = All(terms.f5Phase), f7Phase = All(terms.f7Phase);
  const __m256i f9Phase = All(terms.f9Phase);
  for (int32_t x = begin; x < end; x += 8) {
    auto* at = reinterpret_cast<__m256i*>(accumulators + x);
    const __m256i c = kFirst ? _mm256_setzero_si256() : _mm256_load_si256(at);
    const __m256i a = Divide<2>(Add(pairSum, Load(columns.pairSum.data() + x)));
    const __m256i f7 = FineWaveAt(kF7, octave.f7Shape, scale, Add(f7Phase, Scaled(scale, Sub(c, SineAt(a)))));
    const __m256i f9 = FineWaveAt(kF9, octave.f9Shape, scale, Add(Add(f9Phase, Load(columns.f9Phase.data() + x)), Scaled(scale, Add(a, c))));
    __m256i sum = Add(Sub(c, f9), Add(Load(columns.f8.data() + x), f7));
    if constexpr (!kFirst) {
      const __m256 factor = _mm256_cvtepi32_ps(c);
      const __m256i f5 = FineWaveAt(kF5, octave.f5Shape, scale, Add(f5Phase, Scaled(scale, a)));
      sum = Add(sum, Add(WaveProductOver500(_mm256_loadu_ps(columns.f6Over500.data() + x), factor),
                         WaveProductOver500(WaveOver500(f5), factor)));
    }
    _mm256_store_si256(at, DivideShort<3>(sum));
  }
}

using FineOctavePass = void (*)(const FinePlasmaPlan&, const FineScale&, int, const FinePlasmaRowTerms&, int32_t,
                                int32_t, int32_t*);

// The passes by shapes, f5's times 16 plus f7's times 4 plus f9's.
template <bool kFirst, int... kShapes>
constexpr std::array<FineOctavePass, 64> FinePassesFor(std::integer_sequence<int, kShapes...>) {
  return {&FineOctaveAlongRow<kFirst, kShapes / 16, kShapes / 4 % 4, kShapes % 4>...};
}
constexpr auto kFirstPasses = FinePassesFor<true>(std::make_integer_sequence<int, 64>());
constexpr auto kLaterPasses = FinePassesFor<false>(std::make_integer_sequence<int, 64>());

// Columns a stretch: 640, a multiple of 8 that divides every fine row.
constexpr int32_t kStretch = kPictureWidth;

// A colour channel: looked up in its shape with the division by 4 and the offset of 128 done, a byte a phase.
PICTUREGEN_AVX2_INLINE __m256i Channel(const std::vector<uint8_t>& channel, const FineScale& scale, __m256i phase) {
  alignas(32) uint32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(phase, scale.phases));
  const uint8_t* bytes = channel.data();
  return _mm256_setr_epi32(bytes[at[0]], bytes[at[1]], bytes[at[2]], bytes[at[3]], bytes[at[4]], bytes[at[5]],
                           bytes[at[6]], bytes[at[7]]);
}

}  // namespace

__attribute__((target("avx2"))) void FinePlasmaRowAvx2(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  if ((plan.scale & (plan.scale - 1)) != 0) return FinePlasmaRowPortable(plan, y, rgb);
  const FineScale scale = FineScaleOf(__builtin_ctz(static_cast<unsigned>(plan.scale)), toolkit::WaveTable::kPhases);
  std::array<FinePlasmaRowTerms, 8> row;
  PrepareFinePlasmaRow(plan, y, row);
  // The row's accumulators, eight columns a vector; the widest row is 640 x 16 columns.
  alignas(32) static thread_local std::array<int32_t, kPictureWidth * toolkit::kMaxFineScale> c;
  // The octaves along a stretch of the row at a time, short enough that its column terms stay in the nearest
  // cache from one octave to the next.
  for (int32_t begin = 0; begin < plan.width; begin += kStretch) {
    const int32_t end = std::min(begin + kStretch, plan.width);
    for (int o = 0; o < 8; ++o) {
      const int shapes = 16 * plan.f5Kind[o] + 4 * plan.f7Kind[o] + plan.f9Kind[o];
      (o == 0 ? kFirstPasses : kLaterPasses)[shapes](plan, scale, o, row[o], begin, end, c.data());
    }
  }
  const __m256i redPhase = All(plan.redPhase);
  const __m256i greenPhase = All(plan.greenPhase - 2 * y);
  const __m256i bluePhase = All(plan.bluePhase + y);
  __m256i x = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int32_t column = 0; column < plan.width; column += 8, rgb += 24) {
    const __m256i value = Scaled(scale, _mm256_load_si256(reinterpret_cast<const __m256i*>(c.data() + column)));
    const __m256i red = Channel(plan.red, scale, Add(Add(value, x), redPhase));
    const __m256i green = Channel(plan.green, scale, Add(value, greenPhase));
    const __m256i blue = Channel(plan.blue, scale, Add(Sub(value, x), bluePhase));
    StoreRgb(red, green, blue, rgb);
    x = Add(x, All(8));
  }
}

}  // namespace plasmagen

#endif
