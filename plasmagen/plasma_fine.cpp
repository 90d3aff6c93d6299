/*
 * Computes plasma colours on a grid refined by a scale, from the parameter bank and a refined wave
 * table. FinePlasmaPixel evaluates the whole formula for one point from the current program state.
 * The row path splits the same formula: the plan holds what depends on the parameters and on x,
 * the row terms hold what depends on y, and the pixel loop is left with the terms that need the
 * running value c. The plan must be prepared before a row is drawn, and again after the parameters
 * change.
 */
#include "plasmagen/plasma_fine.h"

#include <algorithm>

namespace plasmagen {

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

// Builds a table from phase straight to colour byte, which spares the row loop the division and
// the clamp: -512 becomes 0, 0 becomes 128 and 511 becomes 255.
void PrepareChannel(const toolkit::FineWaveTable& waves, std::vector<uint8_t>& channel, int32_t selector) {
  const int32_t* shape = waves.Shape(selector);
  channel.resize(static_cast<std::size_t>(waves.phases));
  // The refined entries lie between the table's, in -512..511, so the channels come out in 0..255 unclamped.
  for (int32_t phase = 0; phase < waves.phases; ++phase) channel[phase] = static_cast<uint8_t>(shape[phase] / 4 + 128);
}

}  // namespace

Rgb FinePlasmaPixel(const toolkit::FineWaveTable& waves, int32_t x, int32_t y) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  // x and y count fine pixels and enter a phase unscaled; parameters, a and c count steps of the
  // unrefined table and need the factor K. At K = 2, x = 6 gives 2 * P + 6 * step, twice the phase
  // of x = 3 at K = 1.
  const int32_t K = waves.scale;
  auto wave = [&waves](int32_t shape, int32_t phase) { return waves.Wave(shape, phase); };
  int32_t c = 0;
  for (int32_t o = 0; o < 8; ++o) {
    // The divisor falls from 8 to 1, so in the last octave m(j) is 0 for any j. There k is 140,
    // and P[k + 20] reads entry 160 of the bank.
    const int32_t d = 8 - o, k = 20 * o;
    auto m = [&](int j) { return P[k + j] % d; };
    const int32_t w1 = wave(P[k + 17], K * P[k + 20] + (m(8) - 1) * y);
    const int32_t w2 = wave(P[k + 18], K * P[k + 19] + (m(7) - 1) * x);
    const int32_t w3 = wave(P[k + 19], K * P[k + 18] + (m(6) - 1) * y);
    const int32_t w4 = wave(P[k + 20], K * P[k + 17] + (m(5) - 1) * x);
    const int32_t a = (w1 + w2 + w3 + w4) / 2;
    const int32_t f5 = wave(P[k + 16], m(5) * y + K * (a - P[k + 18]));
    const int32_t f6 = wave(P[k + 15], m(2) * x - K * P[k + 17]);
    const int32_t f7 = wave(P[k + 14], m(5) * y + K * (c - wave(0, K * a)));
    const int32_t f8 = wave(P[k + 13], K * P[k + 7] + m(2) * x);
    const int32_t f9 = wave(P[k + 12], m(0) * x - m(1) * y + K * (P[k + 6] + a + c));
    // Each division truncates toward zero, so merging the two / 500 terms could change colours. In
    // the first octave c is 0 and both vanish: f9 = -100, f8 = 300, f7 = 200 give c = 200.
    c = (c - f9 + f8 + f7 + (f6 * c) / 500 + (f5 * c) / 500) / 3;
  }
  return {Channel(wave(P[106], x + K * (c + P[105])) / 4 + 128),
          Channel(wave(P[107], -2 * y + K * (c + P[104])) / 4 + 128),
          Channel(wave(P[108], y - x + K * (c + P[103])) / 4 + 128)};
}

void PrepareFinePlasmaPlan(FinePlasmaPlan& plan, int32_t scale) {
  ProgramState& program = Program();
  // The shape pointers stored below are taken from this table, so it must be in place first.
  plan.waves = toolkit::RefineWaveTable(program.waveTable, scale);
  const toolkit::FineWaveTable& waves = plan.waves;
  const auto& P = program.paramBank;
  const int32_t K = scale;
  plan.scale = scale;
  plan.width = FinePlasmaWidth(scale);
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t d = 8 - o, k = 20 * o;
    auto m = [&](int j) { return P[k + j] % d; };
    FinePlasmaPlan::Octave& octave = plan.octave[o];
    octave.f5Shape = waves.Shape(P[k + 16]);
    octave.f7Shape = waves.Shape(P[k + 14]);
    octave.f9Shape = waves.Shape(P[k + 12]);
    octave.w1Shape = waves.Shape(P[k + 17]);
    octave.w3Shape = waves.Shape(P[k + 19]);
    octave.m0 = m(0);
    octave.m1 = m(1);
    octave.m5 = m(5);
    octave.p6 = P[k + 6];
    octave.p18 = P[k + 18];
    octave.w1Phase = K * P[k + 20];
    octave.w1Step = m(8) - 1;
    octave.w3Phase = K * P[k + 18];
    octave.w3Step = m(6) - 1;
    const int32_t* w2Shape = waves.Shape(P[k + 18]);
    const int32_t* w4Shape = waves.Shape(P[k + 20]);
    const int32_t* f6Shape = waves.Shape(P[k + 15]);
    const int32_t* f8Shape = waves.Shape(P[k + 13]);
    FinePlasmaPlan::ColumnTerms& columns = plan.columns[o];
    for (auto* terms : {&columns.pairSum, &columns.f6, &columns.f8}) terms->resize(plan.width);
    plan.f5Kind[o] = toolkit::ShapeOf(P[k + 16]);
    plan.f7Kind[o] = toolkit::ShapeOf(P[k + 14]);
    plan.f9Kind[o] = toolkit::ShapeOf(P[k + 12]);
    for (int32_t x = 0; x < plan.width; ++x) {
      // Two waves within -512..511 sum to -1024..1022, which fits 16 bits. The sum is kept
      // unhalved for the row loop.
      columns.pairSum[x] = static_cast<int16_t>(waves.At(w2Shape, K * P[k + 19] + (m(7) - 1) * x) +
                                                waves.At(w4Shape, K * P[k + 17] + (m(5) - 1) * x));
      columns.f6[x] = static_cast<int16_t>(waves.At(f6Shape, m(2) * x - K * P[k + 17]));
      columns.f8[x] = static_cast<int16_t>(waves.At(f8Shape, K * P[k + 7] + m(2) * x));
    }
  }
  plan.sine = waves.TableShape(0);
  PrepareChannel(waves, plan.red, P[106]);
  PrepareChannel(waves, plan.green, P[107]);
  PrepareChannel(waves, plan.blue, P[108]);
  plan.redPhase = K * P[105];
  plan.greenPhase = K * P[104];
  plan.bluePhase = K * P[103];
  plan.redKind = toolkit::ShapeOf(P[106]);
  plan.greenKind = toolkit::ShapeOf(P[107]);
  plan.blueKind = toolkit::ShapeOf(P[108]);
}

void PrepareFinePlasmaRow(const FinePlasmaPlan& plan, int32_t y, std::array<FinePlasmaRowTerms, 8>& terms) {
  const toolkit::FineWaveTable& waves = plan.waves;
  const int32_t K = plan.scale;
  for (int o = 0; o < 8; ++o) {
    const FinePlasmaPlan::Octave& octave = plan.octave[o];
    terms[o].pairSum = waves.At(octave.w1Shape, octave.w1Phase + octave.w1Step * y) +
                       waves.At(octave.w3Shape, octave.w3Phase + octave.w3Step * y);
    // The part of the phase known per row; the pixel loop adds K * a once a is known.
    terms[o].f5Phase = octave.m5 * y - K * octave.p18;
    terms[o].f7Phase = octave.m5 * y;
    terms[o].f9Phase = K * octave.p6 - octave.m1 * y;
  }
}

void FinePlasmaRowPortable(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  std::array<FinePlasmaRowTerms, 8> row;
  PrepareFinePlasmaRow(plan, y, row);
  const toolkit::PhaseReduction& reduce = plan.waves.reduce;
  const int32_t K = plan.scale;
  const int32_t greenPhase = plan.greenPhase - 2 * y;
  const int32_t bluePhase = plan.bluePhase + y;
  for (int32_t x = 0; x < plan.width; ++x, rgb += 3) {
    int32_t c = 0;
    for (int o = 0; o < 8; ++o) {
      const FinePlasmaPlan::Octave& octave = plan.octave[o];
      const FinePlasmaRowTerms& terms = row[o];
      const FinePlasmaPlan::ColumnTerms& columns = plan.columns[o];
      // Halved only after both pair sums are added, as in FinePlasmaPixel: 3 and 3 give 3, while
      // halving each first would give 2.
      const int32_t a = (terms.pairSum + columns.pairSum[x]) / 2;
      const int32_t f5 = octave.f5Shape[reduce(terms.f5Phase + K * a)];
      // Needs c from the octave before, so the octaves must run in order. The sine is read at a
      // without K, because plan.sine comes from TableShape, not Shape.
      const int32_t f7 = octave.f7Shape[reduce(terms.f7Phase + K * (c - toolkit::At(plan.sine, a)))];
      const int32_t f9 = octave.f9Shape[reduce(terms.f9Phase + octave.m0 * x + K * (a + c))];
      c = (c - f9 + columns.f8[x] + f7 + (columns.f6[x] * c) / 500 + (f5 * c) / 500) / 3;
    }
    rgb[0] = plan.red[reduce(x + K * c + plan.redPhase)];
    rgb[1] = plan.green[reduce(K * c + greenPhase)];
    rgb[2] = plan.blue[reduce(K * c - x + bluePhase)];
  }
}

// Either path needs a prepared plan; the portable one writes 3 * plan.width bytes to rgb.
void FinePlasmaRow(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel) {
  if (kernel.portable()) return FinePlasmaRowPortable(plan, y, rgb);
  FinePlasmaRowVector(plan, y, rgb, kernel);
}

}  // namespace plasmagen
