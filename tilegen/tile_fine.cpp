/*
 * Computes the refined tile in two matching ways, one texel at a time or one row at a time.
 * PrepareFineTilePlan must run before FineTileRow: it refines the wave table and folds the bank
 * into arrays indexed by row or by column, which leaves the row loop only the steps that involve
 * the accumulator. FineTileTexel goes the long way through the same six octaves, each handing its
 * accumulator to the next. FineChannel turns the last accumulator into a colour byte for both.
 */
#include "tilegen/tile_fine.h"

namespace tilegen {

namespace {

// The 16-bit reduction: the value modulo 65536, read as signed, as in the tile.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// The colour of an accumulator: its phase has no row or column in it, so it is K times the tile's, and the
// refined table gives the tile's own look-up.
uint8_t FineChannel(const toolkit::FineTileWaveTable& waves, int16_t phaseParameter, int32_t acc) {
  // The division comes before the scaling: parameter 100, accumulator 10 and scale 4 give 2000 /
  // 128 = 15, then 4 * 25 = 100. Scaling first would make the offset 62 instead of 60 and shift
  // the colour.
  const int32_t phase = waves.scale * (Wrap16(phaseParameter * 20) / 128 + acc);
  return static_cast<uint8_t>(Wrap16(waves.Wave(0, phase) * 64) / 128 + 64);
}

}  // namespace

Texel FineTileTexel(const toolkit::FineTileWaveTable& waves, int32_t r, int32_t c) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  const int32_t K = waves.scale;
  const int32_t r4 = 4 * r, c4 = 4 * c;
  auto wave = [&waves](int32_t shape, int32_t phase) -> int32_t { return waves.Wave(shape, phase); };
  int16_t acc = 0;
  for (int32_t o = 0; o < 6; ++o) {
    // d runs from 7 down to 2 and h is 3, 3, 2, 2, 1, 1, so no divisor is zero; where h is 1 the
    // remainder is 0 and its factor -1. Remainders keep the entry's sign: -5 % 7 is -5. p(20) is
    // also the next octave's p(0), and the last octave's p(5) is P[105], which blue reads too.
    const int32_t B = 20 * o, d = 7 - o, h = d / 2;
    auto p = [&](int k) -> int32_t { return P[B + k]; };
    auto rem = [&](int k, int32_t divisor) -> int32_t { return p(k) % divisor; };
    const int32_t t = (wave(p(18), r4 + K * p(19)) + wave(p(19), c4 + K * p(18)) + wave(p(20), r4 + K * p(17)) +
                       wave(p(17), c4 + K * p(20))) /
                      2;
    // The product wraps before the division: factor 5 and accumulator 10000 give 50000, which
    // becomes -15536 and then -5178.
    const int32_t e = Wrap16((rem(18, d) - 1) * acc) / 3;
    const int32_t t1 = wave(p(16), c4 * rem(5, d) + K * (p(10) - e));
    // The accumulator enters twice: inside the phase, scaled by K, and outside the look-up as a
    // plain value, unscaled.
    const int16_t t2 = Wrap16(
        wave(p(12), r4 * rem(0, d) + c4 * rem(1, d) + K * (t + (rem(17, h) - 1) * acc + p(6))) + acc);
    int16_t s = Wrap16(wave(p(13), r4 * rem(2, d) + K * (p(7) + acc)) + t2 + t1);
    s = Wrap16(s + Wrap16(wave(p(13), r4 * rem(2, d) + K * p(17)) * acc) / 80);
    s = Wrap16(s + Wrap16(wave(p(16), c4 * rem(5, d) + K * (p(18) - t)) * acc) / 80);
    acc = static_cast<int16_t>(s / 3);
  }
  return {FineChannel(waves, P[103], acc), FineChannel(waves, P[104], acc), FineChannel(waves, P[105], acc)};
}

void PrepareFineTilePlan(FineTilePlan& plan, int32_t scale) {
  ProgramState& program = Program();
  // The table is refined first because the shape pointers below point into it.
  plan.waves = toolkit::RefineWaveTable(program.waveTable, scale);
  const toolkit::FineTileWaveTable& waves = plan.waves;
  const auto& P = program.paramBank;
  const int32_t K = scale;
  plan.scale = scale;
  plan.size = FineTileSize(scale);
  for (int32_t o = 0; o < 6; ++o) {
    const int32_t B = 20 * o, d = 7 - o, h = d / 2;
    auto p = [&](int k) -> int32_t { return P[B + k]; };
    auto rem = [&](int k, int32_t divisor) -> int32_t { return p(k) % divisor; };
    FineTilePlan::Octave& octave = plan.octave[o];
    octave.t1Shape = waves.Shape(p(16));
    octave.t2Shape = waves.Shape(p(12));
    octave.w13Shape = waves.Shape(p(13));
    octave.w16Shape = waves.Shape(p(16));
    octave.eFactor = rem(18, d) - 1;
    octave.t2AccFactor = rem(17, h) - 1;
    for (auto* terms : {&octave.rowPair, &octave.rowT2, &octave.rowW13, &octave.rowW13Fixed, &octave.columnPair,
                        &octave.columnT1, &octave.columnT2, &octave.columnW16}) {
      terms->resize(plan.size);
    }
    for (int32_t i = 0; i < plan.size; ++i) {
      const int32_t four = 4 * i;
      // The pair stays unhalved until the column pair joins it: 3 and 5 halve to 4 together, but
      // to 1 + 2 = 3 apart.
      octave.rowPair[i] = waves.Wave(p(18), four + K * p(19)) + waves.Wave(p(20), four + K * p(17));
      octave.rowT2[i] = four * rem(0, d) + K * p(6);
      octave.rowW13[i] = four * rem(2, d) + K * p(7);
      octave.rowW13Fixed[i] = waves.Wave(p(13), four * rem(2, d) + K * p(17));
      octave.columnPair[i] = waves.Wave(p(19), four + K * p(18)) + waves.Wave(p(17), four + K * p(20));
      octave.columnT1[i] = four * rem(5, d) + K * p(10);
      // K * p(6) is already in rowT2, so adding it here would count it twice.
      octave.columnT2[i] = four * rem(1, d);
      octave.columnW16[i] = four * rem(5, d) + K * p(18);
    }
  }
  for (int c = 0; c < 3; ++c) {
    for (int32_t low = 0; low < 256; ++low) plan.channel[c][low] = FineChannel(waves, P[103 + c], low);
  }
}

void FineTileRow(const FineTilePlan& plan, int32_t r, uint8_t* rgb) {
  const toolkit::PhaseReduction& reduce = plan.waves.reduce;
  const int32_t K = plan.scale;
  for (int32_t c = 0; c < plan.size; ++c, rgb += 3) {
    int32_t acc = 0;
    for (const FineTilePlan::Octave& octave : plan.octave) {
      const int32_t t = (octave.rowPair[r] + octave.columnPair[c]) / 2;
      const int32_t e = Wrap16(octave.eFactor * acc) / 3;
      // The shape is a bare array, so a negative or overlong phase must be reduced before it is an
      // index.
      const int32_t t1 = octave.t1Shape[reduce(octave.columnT1[c] - K * e)];
      const int32_t t2 = Wrap16(
          octave.t2Shape[reduce(octave.rowT2[r] + octave.columnT2[c] + K * (t + octave.t2AccFactor * acc))] + acc);
      int32_t s = Wrap16(octave.w13Shape[reduce(octave.rowW13[r] + K * acc)] + t2 + t1);
      s = Wrap16(s + Wrap16(octave.rowW13Fixed[r] * acc) / 80);
      s = Wrap16(s + Wrap16(octave.w16Shape[reduce(octave.columnW16[c] - K * t)] * acc) / 80);
      // s fits 16 bits, so the accumulator stays within -10922..10922 without another wrap.
      acc = s / 3;
    }
    // The channel reads the accumulator modulo 256, as the tile's phase and 255 does.
    rgb[0] = plan.channel[0][acc & 255];
    rgb[1] = plan.channel[1][acc & 255];
    rgb[2] = plan.channel[2][acc & 255];
  }
}

}  // namespace tilegen
