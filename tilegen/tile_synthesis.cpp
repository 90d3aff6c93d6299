#include "tilegen/tile_synthesis.h"

#include "tilegen/tile_rows.h"
#include "toolkit/random.h"

namespace tilegen {

namespace {

// The 16-bit reduction: the value modulo 65536, read as signed. Products and sums that feed a division or the
// accumulator wrap here as they did in the original 16-bit arithmetic.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// 64 plus the sine at the channel's phase, halved toward zero: 1..127.
uint8_t Channel(int16_t phaseParameter, int16_t acc) {
  const int32_t phase = (Wrap16(phaseParameter * 20) / 128 + acc) & 255;
  return static_cast<uint8_t>(Wrap16(Wave(0, phase) * 64) / 128 + 64);
}

// Steps 1 to 9 of a texel: the six octaves.
int16_t TileAccumulator(int32_t r, int32_t c) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  const int32_t r4 = 4 * r, c4 = 4 * c;
  int16_t acc = 0;
  for (int32_t o = 0; o < 6; ++o) {
    const int32_t B = 20 * o, d = 7 - o, h = d / 2;
    auto p = [&](int k) -> int32_t { return P[B + k]; };
    auto rem = [&](int k, int32_t divisor) -> int32_t { return p(k) % divisor; };
    const int32_t t =
        (Wave(p(18), r4 + p(19)) + Wave(p(19), c4 + p(18)) + Wave(p(20), r4 + p(17)) + Wave(p(17), c4 + p(20))) / 2;
    const int32_t e = Wrap16((rem(18, d) - 1) * acc) / 3;
    const int32_t t1 = Wave(p(16), c4 * rem(5, d) + p(10) - e);
    const int16_t t2 =
        Wrap16(Wave(p(12), r4 * rem(0, d) + t + (rem(17, h) - 1) * acc + c4 * rem(1, d) + p(6)) + acc);
    int16_t s = Wrap16(Wave(p(13), r4 * rem(2, d) + p(7) + acc) + t2 + t1);
    s = Wrap16(s + Wrap16(Wave(p(13), r4 * rem(2, d) + p(17)) * acc) / 80);
    s = Wrap16(s + Wrap16(Wave(p(16), c4 * rem(5, d) + p(18) - t) * acc) / 80);
    acc = static_cast<int16_t>(s / 3);
  }
  return acc;
}

Texel TexelColour(int16_t acc) {
  ProgramState& program = Program();
  return {Channel(program.paramBank[103], acc), Channel(program.paramBank[104], acc), Channel(program.paramBank[105], acc)};
}

}  // namespace

Texel TileTexel(int32_t r, int32_t c) { return TexelColour(TileAccumulator(r, c)); }

// Kept out of line so that a profile shows the synthesis apart from the views.
[[gnu::noinline]] void SynthesiseTile() {
  TilePlan plan;
  PrepareTilePlan(plan);
  FillTile(plan);
  // Random(0) adds nothing to a texel, but moves the sequence on a step a texel: later names and sets depend on
  // it.
  for (int i = 0; i < kTileSize * kTileSize; ++i) toolkit::Random(0);
}

}  // namespace tilegen
