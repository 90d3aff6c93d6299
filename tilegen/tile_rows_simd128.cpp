// The tile four texels abreast in WebAssembly SIMD lanes, as the AVX2 form (tile_rows_avx2.cpp) computes it:
// every division by a constant a multiply and a shift. Built only into a module compiled with 128-bit SIMD.

#include "tilegen/tile_rows.h"

#if PICTUREGEN_SIMD128

#include "toolkit/fast/simd128_divide.h"
#include "toolkit/fast/simd128_lanes.h"

namespace tilegen {

namespace {

using namespace toolkit::simd128;

// The 16-bit reduction in every lane: the value modulo 65536, read as signed.
PICTUREGEN_SIMD128_INLINE v128_t Wrap16(v128_t a) { return wasm_i32x4_shr(wasm_i32x4_shl(a, 16), 16); }

}  // namespace

void FillTileSimd128(const TilePlan& plan) {
  ProgramState& program = Program();
  for (int32_t r = 0; r < kTileSize; ++r) {
    for (int32_t c0 = 0; c0 < kTileSize; c0 += kLanes) {
      v128_t acc = All(0);
      for (const TilePlan::Octave& octave : plan.octave) {
        const v128_t t = Divide<2>(Add(All(octave.rowPair[r]), Load(&octave.columnPair[c0])));
        const v128_t e = Divide<3>(Wrap16(Times(All(octave.eFactor), acc)));
        const v128_t t1 = Look<256>(octave.t1Shape, Sub(Load(&octave.columnT1[c0]), e));
        const v128_t t2Phase =
            Add(Add(All(octave.rowT2[r]), t), Add(Times(All(octave.t2AccFactor), acc), Load(&octave.columnT2[c0])));
        const v128_t t2 = Wrap16(Add(Look<256>(octave.t2Shape, t2Phase), acc));
        v128_t s = Wrap16(Add(Add(Look<256>(octave.w13Shape, Add(All(octave.rowW13[r]), acc)), t2), t1));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(All(octave.rowW13Fixed[r]), acc)))));
        const v128_t w16 = Look<256>(octave.w16Shape, Sub(Load(&octave.columnW16[c0]), t));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(w16, acc)))));
        acc = Divide<3>(s);
      }
      alignas(16) int32_t lanes[kLanes];
      Store(lanes, wasm_v128_and(acc, All(255)));
      for (int lane = 0; lane < kLanes; ++lane) {
        Texel& texel = program.tileTable.at(r, c0 + lane);
        texel.red = static_cast<uint8_t>(plan.channel[0][lanes[lane]]);
        texel.green = static_cast<uint8_t>(plan.channel[1][lanes[lane]]);
        texel.blue = static_cast<uint8_t>(plan.channel[2][lanes[lane]]);
      }
    }
  }
}

}  // namespace tilegen

#endif
