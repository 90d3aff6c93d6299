// The tile eight texels abreast in AVX2 lanes: every table look-up a gather, every division by a constant a
// multiply and a shift. Called only where the processor has AVX2.

#include "tilegen/tile_rows.h"

#if PICTUREGEN_AVX2

#include "toolkit/fast/avx2_divide.h"
#include "toolkit/fast/avx2_lanes.h"

namespace tilegen {

namespace {

using namespace toolkit::avx2;

// The 16-bit reduction in every lane: the value modulo 65536, read as signed.
PICTUREGEN_AVX2_INLINE __m256i Wrap16(__m256i a) { return _mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16); }

}  // namespace

__attribute__((target("avx2"))) void FillTileAvx2(const TilePlan& plan) {
  ProgramState& program = Program();
  for (int32_t r = 0; r < kTileSize; ++r) {
    for (int32_t c0 = 0; c0 < kTileSize; c0 += 8) {
      __m256i acc = _mm256_setzero_si256();
      for (const TilePlan::Octave& octave : plan.octave) {
        const __m256i t = Divide<2>(Add(All(octave.rowPair[r]), Load(&octave.columnPair[c0])));
        const __m256i e = Divide<3>(Wrap16(Times(All(octave.eFactor), acc)));
        const __m256i t1 = Look<256>(octave.t1Shape, Sub(Load(&octave.columnT1[c0]), e));
        const __m256i t2Phase =
            Add(Add(All(octave.rowT2[r]), t), Add(Times(All(octave.t2AccFactor), acc), Load(&octave.columnT2[c0])));
        const __m256i t2 = Wrap16(Add(Look<256>(octave.t2Shape, t2Phase), acc));
        __m256i s = Wrap16(Add(Add(Look<256>(octave.w13Shape, Add(All(octave.rowW13[r]), acc)), t2), t1));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(All(octave.rowW13Fixed[r]), acc)))));
        const __m256i w16 = Look<256>(octave.w16Shape, Sub(Load(&octave.columnW16[c0]), t));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Times(w16, acc)))));
        acc = Divide<3>(s);
      }
      alignas(32) int32_t lanes[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_and_si256(acc, All(255)));
      for (int lane = 0; lane < 8; ++lane) {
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
