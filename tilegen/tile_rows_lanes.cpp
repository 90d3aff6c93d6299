// The tile in vector lanes, written once and compiled for every target (foreach_target.h includes this file
// once for each), as many texels abreast as the target's vectors hold: every table look-up a gather, every
// division by a constant a multiply and a shift.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tilegen/tile_rows_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "tilegen/tile_rows.h"
#include "toolkit/fast/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace tilegen::HWY_NAMESPACE {

// FillTile's form for this target, which HWY_EXPORT collects.
void FillTileLanes(const TilePlan& plan);

#if HWY_TARGET == HWY_SCALAR

// One lane a step is no vector: the portable form is the faster.
void FillTileLanes(const TilePlan& plan) { FillTilePortable(plan); }

#else

using namespace toolkit::HWY_NAMESPACE;

void FillTileLanes(const TilePlan& plan) {
  ProgramState& program = Program();
  const Lanes32 d;
  const auto step = static_cast<int32_t>(hn::Lanes(d));
  for (int32_t r = 0; r < kTileSize; ++r) {
    for (int32_t c0 = 0; c0 < kTileSize; c0 += step) {
      Vec32 acc = hn::Zero(d);
      for (const TilePlan::Octave& octave : plan.octave) {
        const Vec32 t = Divide<2>(Add(All(octave.rowPair[r]), Load(&octave.columnPair[c0])));
        const Vec32 e = Divide<3>(Wrap16(Times(All(octave.eFactor), acc)));
        const Vec32 t1 = Look<256>(octave.t1Shape, Sub(Load(&octave.columnT1[c0]), e));
        const Vec32 t2Phase =
            Add(Add(All(octave.rowT2[r]), t), Add(Times(All(octave.t2AccFactor), acc), Load(&octave.columnT2[c0])));
        const Vec32 t2 = Wrap16(Add(Look<256>(octave.t2Shape, t2Phase), acc));
        Vec32 s = Wrap16(Add(Add(Look<256>(octave.w13Shape, Add(All(octave.rowW13[r]), acc)), t2), t1));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(All(octave.rowW13Fixed[r]), acc)))));
        const Vec32 w16 = Look<256>(octave.w16Shape, Sub(Load(&octave.columnW16[c0]), t));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(w16, acc)))));
        acc = Divide<3>(s);
      }
      HWY_ALIGN int32_t lanes[hn::MaxLanes(d)];
      hn::Store(hn::And(acc, All(255)), d, lanes);
      for (int32_t lane = 0; lane < step; ++lane) {
        Texel& texel = program.tileTable.at(r, c0 + lane);
        texel.red = static_cast<uint8_t>(plan.channel[0][lanes[lane]]);
        texel.green = static_cast<uint8_t>(plan.channel[1][lanes[lane]]);
        texel.blue = static_cast<uint8_t>(plan.channel[2][lanes[lane]]);
      }
    }
  }
}

#endif

}  // namespace tilegen::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "toolkit/fast/dispatch.h"

namespace tilegen {

HWY_EXPORT(FillTileLanes);

void FillTileVector(const TilePlan& plan, toolkit::Kernel kernel) {
  toolkit::FormFor(HWY_DISPATCH_TABLE(FillTileLanes), kernel)(plan);
}

}  // namespace tilegen

#endif
