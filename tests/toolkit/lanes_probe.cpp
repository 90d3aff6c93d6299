// The lane helpers run over arrays, once for every target (foreach_target.h includes this file once for each),
// for lanes_test.cpp to hold against C++'s own arithmetic and the tables. Counts are multiples of 16, the most
// lanes a step takes.

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each target, so it must be defined before that
// header and has to name this very source.
#define HWY_TARGET_INCLUDE "tests/toolkit/lanes_probe.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "tests/toolkit/lanes_probe.h"
#include "toolkit/fast/fine_lanes-inl.h"
#include "toolkit/fast/lanes-inl.h"

// Code from here to HWY_AFTER_NAMESPACE is compiled for the current pass's target, and each pass
// has a namespace of its own, so that the same function names do not collide.
HWY_BEFORE_NAMESPACE();
namespace lanes_probe::HWY_NAMESPACE {

void Divide(Division division, const int32_t* n, int32_t* q, size_t count);
void WaveProducts(const int32_t* waves, const int32_t* factors, int32_t* products, size_t count);
void Waves(const int32_t* entries, int32_t shape, const int32_t* phases, int32_t* computed, int32_t* workedOut,
           int32_t* looked, size_t count);
void FineWaves(const int32_t* entries, int32_t shift, int32_t shape, const int32_t* phases, int32_t* quicker,
               int32_t* looked, int32_t* onEntries, size_t count);

#if HWY_TARGET == HWY_SCALAR

// No kernel runs the one-lane target.
void Divide(Division, const int32_t*, int32_t*, size_t) {}
// The bodies are empty but must exist: the tables made by HWY_EXPORT refer to a function in every
// target compiled. The outputs stay untouched.
void WaveProducts(const int32_t*, const int32_t*, int32_t*, size_t) {}
void Waves(const int32_t*, int32_t, const int32_t*, int32_t*, int32_t*, int32_t*, size_t) {}
void FineWaves(const int32_t*, int32_t, int32_t, const int32_t*, int32_t*, int32_t*, int32_t*, size_t) {}

#else

using namespace toolkit::HWY_NAMESPACE;

// Calls step with the first index of each group of lanes. There is no shorter last step: with 8
// lanes and a count of 12, the second would touch elements 8 to 15, so count must be a multiple of
// the lanes.
template <class Step>
void EachStep(size_t count, Step step) {
  const size_t lanes = hn::Lanes(Lanes32());
  for (size_t i = 0; i < count; i += lanes) step(i);
}

void Divide(Division division, const int32_t* n, int32_t* q, size_t count) {
  EachStep(count, [&](size_t i) {
    const Vec32 v = Load(n + i);
    Vec32 r = v;
    switch (division) {
      // The qualified name is needed because the probe's own Divide hides the helper of that name.
      // The divisor is a template argument, so each one takes a case of its own.
      case Division::k2: r = toolkit::HWY_NAMESPACE::Divide<2>(v); break;
      case Division::k4: r = toolkit::HWY_NAMESPACE::Divide<4>(v); break;
      case Division::k3: r = toolkit::HWY_NAMESPACE::Divide<3>(v); break;
      case Division::k7: r = toolkit::HWY_NAMESPACE::Divide<7>(v); break;
      case Division::k500: r = toolkit::HWY_NAMESPACE::Divide<500>(v); break;
      case Division::k641: r = toolkit::HWY_NAMESPACE::Divide<641>(v); break;
      // The short forms take dividends from -32768 to 32767 alone.
      case Division::kShort3: r = DivideShort<3>(v); break;
      case Division::kShort7: r = DivideShort<7>(v); break;
    }
    hn::StoreU(r, Lanes32(), q + i);
  });
}

void WaveProducts(const int32_t* waves, const int32_t* factors, int32_t* products, size_t count) {
  EachStep(count, [&](size_t i) {
    const VecFloat factor = hn::ConvertTo(Floats(), Load(factors + i));
    hn::StoreU(WaveProductOver500(WaveOver500(Load(waves + i)), factor), Lanes32(), products + i);
  });
}

void Waves(const int32_t* entries, int32_t shape, const int32_t* phases, int32_t* computed, int32_t* workedOut,
           int32_t* looked, size_t count) {
  EachStep(count, [&](size_t i) {
    const Vec32 phase = Load(phases + i);
    hn::StoreU(WaveAt(shape, entries, phase), Lanes32(), computed + i);
    hn::StoreU(WaveOf(shape, phase), Lanes32(), workedOut + i);
    hn::StoreU(LookEach(entries, phase), Lanes32(), looked + i);
  });
}

void FineWaves(const int32_t* entries, int32_t shift, int32_t shape, const int32_t* phases, int32_t* quicker,
               int32_t* looked, int32_t* onEntries, size_t count) {
  const FineScale scale = FineScaleOf(shift, 1024);
  EachStep(count, [&](size_t i) {
    const Vec32 phase = Load(phases + i);
    hn::StoreU(FineWaveAt(shape, entries, scale, phase), Lanes32(), quicker + i);
    hn::StoreU(FineLookEach(entries, scale, phase), Lanes32(), looked + i);
    // The phase is scaled up first, so with a shift of 2 phase 5 gives the refined entry at phase
    // 20.
    hn::StoreU(FineWaveOnEntries(shape, scale, Scaled(scale, phase)), Lanes32(), onEntries + i);
  });
}

#endif

}  // namespace lanes_probe::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace lanes_probe {

// HWY_ONCE holds in a single pass, so each table is defined once.
HWY_EXPORT(Divide);
HWY_EXPORT(WaveProducts);
HWY_EXPORT(Waves);
HWY_EXPORT(FineWaves);

// Takes each function from its table by the kernel asked for. The order must be that of the fields
// of Forms, whose four signatures all differ, so a swap does not compile.
Forms FormsFor(toolkit::Kernel kernel) {
  return {toolkit::FormFor(HWY_DISPATCH_TABLE(Divide), kernel), toolkit::FormFor(HWY_DISPATCH_TABLE(WaveProducts), kernel),
          toolkit::FormFor(HWY_DISPATCH_TABLE(Waves), kernel), toolkit::FormFor(HWY_DISPATCH_TABLE(FineWaves), kernel)};
}

}  // namespace lanes_probe

#endif
