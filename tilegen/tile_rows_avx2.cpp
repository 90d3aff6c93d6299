#include "tilegen/tile_rows.h"

#include <immintrin.h>

#include "toolkit/avx2_divide.h"

namespace tilegen {

namespace {

using toolkit::avx2::Divide;

__attribute__((target("avx2"))) inline __m256i All(int32_t value) { return _mm256_set1_epi32(value); }
__attribute__((target("avx2"))) inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
__attribute__((target("avx2"))) inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
__attribute__((target("avx2"))) inline __m256i Mul(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }
// The 16-bit reduction in every lane: the value modulo 65536, read as signed.
__attribute__((target("avx2"))) inline __m256i Wrap16(__m256i a) {
  return _mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16);
}
__attribute__((target("avx2"))) inline __m256i Look(const int32_t* shape, __m256i phase) {
  return _mm256_i32gather_epi32(shape, _mm256_and_si256(phase, All(255)), 4);
}
__attribute__((target("avx2"))) inline __m256i Load(const int32_t* values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

}  // namespace

void PrepareTilePlan(TilePlan& plan) {
  const auto& P = program.paramBank;
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 256; ++i) plan.shapes[s][i] = program.waveTable.entry[s * 256 + i];
  }
  auto shape = [&](int32_t selector) { return plan.shapes[static_cast<uint32_t>(selector) & 3u].data(); };
  for (int32_t o = 0; o < 6; ++o) {
    const int32_t B = 20 * o, d = 7 - o, h = d / 2;
    auto p = [&](int k) -> int32_t { return P[B + k]; };
    auto rem = [&](int k, int32_t divisor) -> int32_t { return p(k) % divisor; };
    TilePlan::Octave& octave = plan.octave[o];
    octave.t1Shape = shape(p(16));
    octave.t2Shape = shape(p(12));
    octave.w13Shape = shape(p(13));
    octave.w16Shape = shape(p(16));
    octave.eFactor = rem(18, d) - 1;
    octave.t2AccFactor = rem(17, h) - 1;
    for (int32_t i = 0; i < kTileSize; ++i) {
      const int32_t four = 4 * i;
      octave.rowPair[i] = Wave(p(18), four + p(19)) + Wave(p(20), four + p(17));
      octave.rowT2[i] = four * rem(0, d) + p(6);
      octave.rowW13[i] = four * rem(2, d) + p(7);
      octave.rowW13Fixed[i] = Wave(p(13), four * rem(2, d) + p(17));
      octave.columnPair[i] = Wave(p(19), four + p(18)) + Wave(p(17), four + p(20));
      octave.columnT1[i] = four * rem(5, d) + p(10);
      octave.columnT2[i] = four * rem(1, d);
      octave.columnW16[i] = four * rem(5, d) + p(18);
    }
  }
  for (int c = 0; c < 3; ++c) {
    const int32_t offset = static_cast<int16_t>(P[103 + c] * 20) / 128;
    for (int32_t low = 0; low < 256; ++low) {
      plan.channel[c][low] = static_cast<int16_t>(Wave(0, (offset + low) & 255) * 64) / 128 + 64;
    }
  }
}

__attribute__((target("avx2"))) void FillTileAvx2(const TilePlan& plan) {
  for (int32_t r = 0; r < kTileSize; ++r) {
    for (int32_t c0 = 0; c0 < kTileSize; c0 += 8) {
      __m256i acc = _mm256_setzero_si256();
      for (const TilePlan::Octave& octave : plan.octave) {
        const __m256i t = Divide<2>(Add(All(octave.rowPair[r]), Load(&octave.columnPair[c0])));
        const __m256i e = Divide<3>(Wrap16(Mul(All(octave.eFactor), acc)));
        const __m256i t1 = Look(octave.t1Shape, Sub(Load(&octave.columnT1[c0]), e));
        const __m256i t2Phase =
            Add(Add(All(octave.rowT2[r]), t), Add(Mul(All(octave.t2AccFactor), acc), Load(&octave.columnT2[c0])));
        const __m256i t2 = Wrap16(Add(Look(octave.t2Shape, t2Phase), acc));
        __m256i s = Wrap16(Add(Add(Look(octave.w13Shape, Add(All(octave.rowW13[r]), acc)), t2), t1));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Mul(All(octave.rowW13Fixed[r]), acc)))));
        const __m256i w16 = Look(octave.w16Shape, Sub(Load(&octave.columnW16[c0]), t));
        s = Wrap16(Add(s, Divide<80>(Wrap16(Mul(w16, acc)))));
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
