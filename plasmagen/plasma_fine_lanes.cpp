// The fine row form in vector lanes, written once and compiled for every target (foreach_target.h includes this
// file once for each): every wave worked out or looked up lane by lane, one octave along the whole row at a
// time, as plasma_rows_lanes.cpp does for the design's rows. Scales that are no power of two take the portable
// form.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plasmagen/plasma_fine_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <utility>

#include "plasmagen/plasma_fine.h"
#include "toolkit/fast/fine_lanes-inl.h"
#include "toolkit/fast/lanes-inl.h"
#include "toolkit/fast/row_scratch.h"

HWY_BEFORE_NAMESPACE();
namespace plasmagen::HWY_NAMESPACE {

// FinePlasmaRow's form for this target, which HWY_EXPORT collects.
void FinePlasmaRowLanes(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb);

#if HWY_TARGET == HWY_SCALAR || HWY_HAVE_SCALABLE || HWY_TARGET == HWY_WASM

// The page keeps its fine rows portable: the passes for every shape would double the module it loads.

// One lane a step is no vector: the portable form is the faster. The octave passes keep several vectors' steps
// side by side in arrays, which vectors of a length known only when run cannot be kept in: there too.
void FinePlasmaRowLanes(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb) { FinePlasmaRowPortable(plan, y, rgb); }

#else

namespace {

using namespace toolkit::HWY_NAMESPACE;

// The refined waves lie between the table's, so the design's bounds hold: sums fit 16 bits, and c is a factor
// the products over 500 take.
constexpr OctaveBounds kBounds = BoundsOfEightOctaves();
static_assert(kBounds.sum < 32768 && kBounds.accumulator <= kFactorLimit && 512 <= kWaveLimit);

// Vectors of columns a step of the octave passes. Their waves are looked up lane by lane, a long
// stretch of instructions for each; with four vectors' steps side by side, the processor finds independent work
// within a shorter window, which it has where another thread shares its core. Five or more spill registers.
constexpr int kVectorsAStep = 4;

// A refined wave at eight fine phases; kOnEntries: they are all K times a whole number.
template <bool kOnEntries>
HWY_INLINE Vec32 Wave(int32_t shape, const int32_t* entries, const FineScale& scale, Vec32 phase) {
  if constexpr (kOnEntries) return FineWaveOnEntries(shape, scale, phase);
  return FineWaveAt(shape, entries, scale, phase);
}

// One octave along the whole row for the shapes of f5, f7 and f9; the first starts from c = 0. kOnEntries57,
// kOnEntries9: the row's phases of f5 and f7, of f9, fall on the table's entries.
template <bool kFirst, int32_t kF5, int32_t kF7, int32_t kF9, bool kOnEntries57, bool kOnEntries9>
void FineOctaveAlongRow(const FinePlasmaPlan& plan, const FineScale& scale, int o, const FinePlasmaRowTerms& terms,
                        int32_t begin, int32_t end, int32_t* accumulators) {
  constexpr int kVectors = kVectorsAStep;
  const auto step = static_cast<int32_t>(hn::Lanes(Lanes32()));
  const FinePlasmaPlan::ColumnTerms& columns = plan.columns[o];
  const FinePlasmaPlan::Octave& octave = plan.octave[o];
  const Vec32 pairSum = All(terms.pairSum), f5Phase = All(terms.f5Phase), f7Phase = All(terms.f7Phase);
  // f9's phase but for K (a + c): the row's term and m(0) x.
  const int32_t m0 = octave.m0;
  Vec32 f9Phase = Add(All(terms.f9Phase + m0 * begin), Times(All(m0), LaneIndex()));
  const Vec32 f9Step = All(step * m0);
  for (int32_t x = begin; x < end; x += step * kVectors) {
    Vec32 c[kVectors], a[kVectors], f9At[kVectors], sum[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      c[v] = kFirst ? hn::Zero(Lanes32()) : hn::Load(Lanes32(), accumulators + x + step * v);
      a[v] = Divide<2>(Add(pairSum, Load(columns.pairSum.data() + x + step * v)));
      f9At[v] = f9Phase;
      f9Phase = Add(f9Phase, f9Step);
    }
    for (int v = 0; v < kVectors; ++v) {
      sum[v] = Wave<kOnEntries57>(kF7, octave.f7Shape, scale, Add(f7Phase, Scaled(scale, Sub(c[v], SineAt(a[v])))));
    }
    for (int v = 0; v < kVectors; ++v) {
      const Vec32 f9 = Wave<kOnEntries9>(kF9, octave.f9Shape, scale, Add(f9At[v], Scaled(scale, Add(a[v], c[v]))));
      sum[v] = Add(Sub(c[v], f9), Add(Load(columns.f8.data() + x + step * v), sum[v]));
    }
    if constexpr (!kFirst) {
      for (int v = 0; v < kVectors; ++v) {
        const VecFloat factor = hn::ConvertTo(Floats(), c[v]);
        const Vec32 f5 = Wave<kOnEntries57>(kF5, octave.f5Shape, scale, Add(f5Phase, Scaled(scale, a[v])));
        sum[v] = Add(sum[v], Add(WaveProductOver500(WaveOver500(Load(columns.f6.data() + x + step * v)), factor),
                                 WaveProductOver500(WaveOver500(f5), factor)));
      }
    }
    for (int v = 0; v < kVectors; ++v) {
      hn::Store(DivideShort<3>(sum[v]), Lanes32(), accumulators + x + step * v);
    }
  }
}

using FineOctavePass = void (*)(const FinePlasmaPlan&, const FineScale&, int, const FinePlasmaRowTerms&, int32_t,
                                int32_t, int32_t*);

// The passes by shapes, f5's times 16 plus f7's times 4 plus f9's, and by which phases fall on the table's entries.
template <bool kFirst, bool kOnEntries57, bool kOnEntries9, int... kShapes>
constexpr std::array<FineOctavePass, 64> FinePassesFor(std::integer_sequence<int, kShapes...>) {
  return {&FineOctaveAlongRow<kFirst, kShapes / 16, kShapes / 4 % 4, kShapes % 4, kOnEntries57, kOnEntries9>...};
}
template <bool kFirst>
constexpr std::array<std::array<FineOctavePass, 64>, 4> FinePasses() {
  constexpr auto shapes = std::make_integer_sequence<int, 64>();
  return {FinePassesFor<kFirst, false, false>(shapes), FinePassesFor<kFirst, false, true>(shapes),
          FinePassesFor<kFirst, true, false>(shapes), FinePassesFor<kFirst, true, true>(shapes)};
}
constexpr auto kFirstPasses = FinePasses<true>();
constexpr auto kLaterPasses = FinePasses<false>();

// Columns a stretch: 640, a multiple of the 32 columns a step that divides every fine row. Narrower stretches
// measured no quicker.
constexpr int32_t kStretch = kPictureWidth;
static_assert(kStretch % (hn::MaxLanes(Lanes32()) * kVectorsAStep) == 0);

// A colour channel: looked up in its shape with the division by 4 and the offset of 128 done, a byte a phase.
HWY_INLINE Vec32 Channel(const std::vector<uint8_t>& channel, const FineScale& scale, Vec32 phase) {
  const Lanes32 d;
  HWY_ALIGN int32_t at[hn::MaxLanes(d)];
  hn::Store(hn::And(phase, All(scale.phases)), d, at);
  const uint8_t* bytes = channel.data();
  for (size_t lane = 0; lane < hn::Lanes(d); ++lane) at[lane] = bytes[at[lane]];
  return hn::Load(d, at);
}

}  // namespace

void FinePlasmaRowLanes(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  if ((plan.scale & (plan.scale - 1)) != 0) return FinePlasmaRowPortable(plan, y, rgb);
  const FineScale scale = FineScaleOf(__builtin_ctz(static_cast<unsigned>(plan.scale)), toolkit::WaveTable::kPhases);
  std::array<FinePlasmaRowTerms, 8> row;
  PrepareFinePlasmaRow(plan, y, row);
  // The row's accumulators, a vector of columns at a time, with room for the widest vector past the row's end.
  toolkit::RowScratch<int32_t> c(static_cast<std::size_t>(plan.width) + 64);
  // The octaves along a stretch of the row at a time, short enough that its column terms stay in the nearest
  // cache from one octave to the next.
  // Which of the row's phases fall on the table's entries, K times a whole number, in every column: f5's and
  // f7's, whose parts in x and c are multiples of K, where their term in y is; f9's where m(0) is too.
  std::array<int, 8> onEntries;
  const int32_t fraction = plan.scale - 1;
  for (int o = 0; o < 8; ++o) {
    const bool f57 = (row[o].f5Phase & fraction) == 0 && (row[o].f7Phase & fraction) == 0;
    const bool f9 = (row[o].f9Phase & fraction) == 0 && (plan.octave[o].m0 & fraction) == 0;
    onEntries[o] = 2 * f57 + f9;
  }
  for (int32_t begin = 0; begin < plan.width; begin += kStretch) {
    const int32_t end = std::min(begin + kStretch, plan.width);
    for (int o = 0; o < 8; ++o) {
      const int shapes = 16 * plan.f5Kind[o] + 4 * plan.f7Kind[o] + plan.f9Kind[o];
      (o == 0 ? kFirstPasses : kLaterPasses)[onEntries[o]][shapes](plan, scale, o, row[o], begin, end, c.data());
    }
  }
  const Vec32 redPhase = All(plan.redPhase);
  const Vec32 greenPhase = All(plan.greenPhase - 2 * y);
  const Vec32 bluePhase = All(plan.bluePhase + y);
  const auto step = static_cast<int32_t>(hn::Lanes(Lanes32()));
  Vec32 x = LaneIndex();
  for (int32_t column = 0; column < plan.width; column += step, rgb += 3 * step) {
    const Vec32 value = Scaled(scale, hn::Load(Lanes32(), c.data() + column));
    const Vec32 red = Channel(plan.red, scale, Add(Add(value, x), redPhase));
    const Vec32 green = Channel(plan.green, scale, Add(value, greenPhase));
    const Vec32 blue = Channel(plan.blue, scale, Add(Sub(value, x), bluePhase));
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

HWY_EXPORT(FinePlasmaRowLanes);

void FinePlasmaRowVector(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(FinePlasmaRowLanes), kernel)(plan, y, rgb);
}

}  // namespace plasmagen

#endif
