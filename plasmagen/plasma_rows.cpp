/*
 * Computes a row of plasma in two stages, so that work shared by many pixels is done once. The
 * bank is first turned into a plan holding shapes, steps, per-column terms and colour channels;
 * each row then adds its own terms in y and runs eight octaves over blocks of eight columns. An
 * accumulator per column carries the result of one octave into the next and finally indexes the
 * three channels. The plan must be prepared before any row and again after the bank changes; rows
 * only read it.
 */
#include "plasmagen/plasma_rows.h"

#include "plasmagen/plasma_synthesis.h"

namespace plasmagen {

namespace {

using toolkit::At;

// Division truncates toward zero: -512 gives 0, 511 gives 255, and -3..3 all give 128.
void PrepareChannel(std::array<int32_t, 1024>& channel, int32_t selector) {
  const int32_t* shape = Shape(selector);
  // The look-ups lie in -512..511, so the channels come out in 0..255 without clamping.
  for (int phase = 0; phase < 1024; ++phase) channel[phase] = shape[phase] / 4 + 128;
}

}  // namespace

void PreparePlasmaPlan(PlasmaPlan& plan) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  for (int32_t o = 0; o < 8; ++o) {
    // The divisor falls from 8 to 1, never 0. In the last octave every remainder is 0, so the
    // steps below become -1 and f6 and f8 are the same in all columns.
    const int32_t d = 8 - o, k = 20 * o;
    auto m = [&](int j) { return P[k + j] % d; };
    PlasmaPlan::Octave& octave = plan.octave[o];
    octave.f5Shape = Shape(P[k + 16]);
    octave.f7Shape = Shape(P[k + 14]);
    octave.f9Shape = Shape(P[k + 12]);
    octave.f5Kind = toolkit::ShapeOf(P[k + 16]);
    octave.f7Kind = toolkit::ShapeOf(P[k + 14]);
    octave.f9Kind = toolkit::ShapeOf(P[k + 12]);
    octave.m1 = m(1);
    octave.m5 = m(5);
    octave.p6 = P[k + 6];
    octave.p18 = P[k + 18];
    octave.w1Shape = Shape(P[k + 17]);
    octave.w3Shape = Shape(P[k + 19]);
    // One bank entry serves twice: P[k + 20] picks the shape of w4 and is the phase of w1, and is
    // also entry 0 of the next octave.
    octave.w1Phase = P[k + 20];
    octave.w1Step = m(8) - 1;
    octave.w3Phase = P[k + 18];
    octave.w3Step = m(6) - 1;
    const int32_t* w2Shape = Shape(P[k + 18]);
    const int32_t* w4Shape = Shape(P[k + 20]);
    const int32_t* f6Shape = Shape(P[k + 15]);
    const int32_t* f8Shape = Shape(P[k + 13]);
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      // Column 13, for example, is lane 5 of block 1.
      PlasmaPlan::ColumnTerms& columns = plan.columns[x / kPlasmaLanes][o];
      const int lane = x % kPlasmaLanes;
      columns.pairSum[lane] = At(w2Shape, P[k + 19] + (m(7) - 1) * x) + At(w4Shape, P[k + 17] + (m(5) - 1) * x);
      columns.f6[lane] = At(f6Shape, m(2) * x - P[k + 17]);
      columns.f6Over500[lane] = static_cast<float>(columns.f6[lane]) * (1.0f / 500);
      columns.f8[lane] = At(f8Shape, P[k + 7] + m(2) * x);
      columns.f9Phase[lane] = m(0) * x;
    }
  }
  plan.sine = Shape(0);
  PrepareChannel(plan.red, P[106]);
  PrepareChannel(plan.green, P[107]);
  PrepareChannel(plan.blue, P[108]);
  plan.redPhase = P[105];
  plan.greenPhase = P[104];
  plan.bluePhase = P[103];
  plan.redKind = toolkit::ShapeOf(P[106]);
  plan.greenKind = toolkit::ShapeOf(P[107]);
  plan.blueKind = toolkit::ShapeOf(P[108]);
}

void PreparePlasmaRow(const PlasmaPlan& plan, int32_t y, std::array<PlasmaRowTerms, 8>& terms) {
  for (int o = 0; o < 8; ++o) {
    const PlasmaPlan::Octave& octave = plan.octave[o];
    terms[o].pairSum = At(octave.w1Shape, octave.w1Phase + octave.w1Step * y) +
                       At(octave.w3Shape, octave.w3Phase + octave.w3Step * y);
    terms[o].f5Phase = octave.m5 * y - octave.p18;
    terms[o].f7Phase = octave.m5 * y;
    terms[o].f9Phase = octave.p6 - octave.m1 * y;
  }
}

void PlasmaRowPortable(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  std::array<PlasmaRowTerms, 8> row;
  PreparePlasmaRow(plan, y, row);
  const int32_t greenPhase = plan.greenPhase - 2 * y;
  const int32_t bluePhase = plan.bluePhase + y;
  for (int block = 0; block < kPlasmaBlocks; ++block) {
    int32_t c[kPlasmaLanes] = {};
    for (int o = 0; o < 8; ++o) {
      const PlasmaPlan::Octave& octave = plan.octave[o];
      const PlasmaRowTerms terms = row[o];
      const PlasmaPlan::ColumnTerms& columns = plan.columns[block][o];
      for (int lane = 0; lane < kPlasmaLanes; ++lane) {
        // Halving truncates toward zero, so -3 gives -1; an arithmetic shift would give -2.
        const int32_t a = (terms.pairSum + columns.pairSum[lane]) / 2;
        const int32_t f5 = At(octave.f5Shape, terms.f5Phase + a);
        const int32_t f7 = At(octave.f7Shape, terms.f7Phase + c[lane] - At(plan.sine, a));
        const int32_t f9 = At(octave.f9Shape, terms.f9Phase + columns.f9Phase[lane] + a + c[lane]);
        // Each product is divided on its own: with c = 1 and f6 = f5 = 300 both give 0, where
        // their sum over 500 would give 1.
        c[lane] = (c[lane] - f9 + columns.f8[lane] + f7 + (columns.f6[lane] * c[lane]) / 500 + (f5 * c[lane]) / 500) / 3;
      }
    }
    for (int lane = 0; lane < kPlasmaLanes; ++lane, rgb += 3) {
      const int32_t x = block * kPlasmaLanes + lane;
      rgb[0] = static_cast<uint8_t>(At(plan.red.data(), c[lane] + x + plan.redPhase));
      rgb[1] = static_cast<uint8_t>(At(plan.green.data(), c[lane] + greenPhase));
      rgb[2] = static_cast<uint8_t>(At(plan.blue.data(), c[lane] - x + bluePhase));
    }
  }
}

void PlasmaRow(const PlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel) {
  if (kernel.portable()) return PlasmaRowPortable(plan, y, rgb);
  PlasmaRowVector(plan, y, rgb, kernel);
}

}  // namespace plasmagen
