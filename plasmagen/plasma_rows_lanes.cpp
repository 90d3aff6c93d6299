// The row form in vector lanes, written once and compiled for every target (foreach_target.h includes this file
// once for each): every wave worked out rather than looked up, one octave along the whole row at a time, as
// many columns a step as the target's vectors hold.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasmagen/plasma_rows_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <array>
#include <utility>

#include "plasmagen/plasma_rows.h"
#include "toolkit/fast/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plasmagen::HWY_NAMESPACE {

// PlasmaRow's form for this target, which HWY_EXPORT collects.
void PlasmaRowLanes(const PlasmaPlan& plan, int32_t y, uint8_t* rgb);

#if HWY_TARGET == HWY_SCALAR

// One lane a step is no vector: the portable form is the faster.
void PlasmaRowLanes(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) { PlasmaRowPortable(plan, y, rgb); }

#else

namespace {

using namespace toolkit::HWY_NAMESPACE;

// c = (c - f9 + f8 + f7 + f6 c / 500 + f5 c / 500) / 3 from waves within 512 either side of zero: the sums fit
// 16 bits, and c is a factor the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

// The lanes of one of the plan's column terms for the columns from `first`: its blocks of eight columns lie
// apart, so a step wider than a block takes its lanes from two or more.
template <typename T, class D>
HWY_INLINE hn::Vec<D> ColumnLanes(D d, const PlasmaPlan& plan, int o, int first,
                                  std::array<T, kPlasmaLanes> PlasmaPlan::ColumnTerms::*term) {
  const size_t lanes = hn::Lanes(d);
  auto block = [&](int at) { return (plan.columns[at / kPlasmaLanes][o].*term).data() + at % kPlasmaLanes; };
  if (lanes <= kPlasmaLanes) return hn::LoadU(d, block(first));
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // Sixteen lanes: two blocks, one a half.
  const hn::Half<D> half;
  return hn::Combine(d, hn::LoadU(half, block(first + kPlasmaLanes)), hn::LoadU(half, block(first)));
#else
  HWY_ALIGN T gathered[hn::MaxLanes(d)];
  for (size_t at = 0; at < lanes; at += kPlasmaLanes) {
    for (int lane = 0; lane < kPlasmaLanes; ++lane) gathered[at + lane] = block(first + static_cast<int>(at))[lane];
  }
  return hn::Load(d, gathered);
#endif
}

// One octave along the whole row, a vector of columns at a time, for the shapes its waves have (0 sine,
// 1 triangle, 2 parabola, 3 root). The first starts from c = 0, so its two products with c vanish and f5 is not
// needed.
template <bool kFirst, int32_t kF5, int32_t kF7, int32_t kF9>
void OctaveAlongRow(const PlasmaPlan& plan, int o, const PlasmaRowTerms& terms, int32_t* accumulators) {
  const Lanes32 d;
  const Floats df;
  using Terms = PlasmaPlan::ColumnTerms;
  const Vec32 pairSum = All(terms.pairSum), f5Phase = All(terms.f5Phase), f7Phase = All(terms.f7Phase);
  const Vec32 f9Phase = All(terms.f9Phase);
  const int step = static_cast<int>(hn::Lanes(d));
  for (int first = 0; first < kPictureWidth; first += step) {
    int32_t* at = accumulators + first;
    const Vec32 c = kFirst ? hn::Zero(d) : hn::Load(d, at);
    const Vec32 a = Divide<2>(Add(pairSum, ColumnLanes(d, plan, o, first, &Terms::pairSum)));
    const Vec32 f7 = WaveOf(kF7, Sub(Add(f7Phase, c), SineAt(a)));
    const Vec32 f9 = WaveOf(kF9, Add(Add(f9Phase, ColumnLanes(d, plan, o, first, &Terms::f9Phase)), Add(a, c)));
    Vec32 sum = Add(Sub(c, f9), Add(ColumnLanes(d, plan, o, first, &Terms::f8), f7));
    if constexpr (!kFirst) {
      const VecFloat factor = hn::ConvertTo(df, c);
      const Vec32 f5 = WaveOf(kF5, Add(f5Phase, a));
      sum = Add(sum, Add(WaveProductOver500(ColumnLanes(df, plan, o, first, &Terms::f6Over500), factor),
                         WaveProductOver500(WaveOver500(f5), factor)));
    }
    hn::Store(DivideShort<3>(sum), d, at);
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
HWY_INLINE Vec32 Channel(int32_t kind, Vec32 phase) { return Add(Divide<4>(WaveOf(kind, phase)), All(128)); }

}  // namespace

void PlasmaRowLanes(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  const Lanes32 d;
  std::array<PlasmaRowTerms, 8> row;
  PreparePlasmaRow(plan, y, row);
  // The row's accumulators. Each octave runs along the whole row before the next: the columns do not wait on
  // each other, where the octaves of one column do.
  HWY_ALIGN std::array<int32_t, kPictureWidth> c;
  for (int o = 0; o < 8; ++o) {
    const PlasmaPlan::Octave& octave = plan.octave[o];
    const int shapes = 16 * octave.f5Kind + 4 * octave.f7Kind + octave.f9Kind;
    (o == 0 ? kFirstPasses : kLaterPasses)[shapes](plan, o, row[o], c.data());
  }
  const Vec32 redPhase = All(plan.redPhase);
  const Vec32 greenPhase = All(plan.greenPhase - 2 * y);
  const Vec32 bluePhase = All(plan.bluePhase + y);
  const int step = static_cast<int>(hn::Lanes(d));
  Vec32 x = LaneIndex();
  for (int first = 0; first < kPictureWidth; first += step, rgb += 3 * step) {
    const Vec32 value = hn::Load(d, c.data() + first);
    const Vec32 red = Channel(plan.redKind, Add(Add(value, x), redPhase));
    const Vec32 green = Channel(plan.greenKind, Add(value, greenPhase));
    const Vec32 blue = Channel(plan.blueKind, Add(Sub(value, x), bluePhase));
    StoreRgb(red, green, blue, rgb);
    x = Add(x, All(step));
  }
}

#endif

}  // namespace plasmagen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace plasmagen {

HWY_EXPORT(PlasmaRowLanes);

void PlasmaRowVector(const PlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(PlasmaRowLanes), kernel)(plan, y, rgb);
}

}  // namespace plasmagen

#endif
