#include "plasmagen/plasma_rows.h"

#include "plasmagen/plasma_pixel.h"

namespace plasmagen {

namespace {

const int32_t* Shape(int32_t selector) {
  return waveTable.entry.data() + (static_cast<uint32_t>(selector) & 3u) * 1024u;
}

inline int32_t At(const int32_t* shape, int32_t phase) { return shape[static_cast<uint32_t>(phase) & 1023u]; }

}  // namespace

void PreparePlasmaPlan(PlasmaPlan& plan) {
  const auto& P = paramBank;
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t d = 8 - o, k = 20 * o;
    auto m = [&](int j) { return P[k + j] % d; };
    PlasmaPlan::Octave& octave = plan.octave[o];
    octave.f5Shape = Shape(P[k + 16]);
    octave.f7Shape = Shape(P[k + 14]);
    octave.f9Shape = Shape(P[k + 12]);
    octave.m1 = m(1);
    octave.m5 = m(5);
    octave.p6 = P[k + 6];
    octave.p18 = P[k + 18];
    octave.w1Shape = Shape(P[k + 17]);
    octave.w3Shape = Shape(P[k + 19]);
    octave.w1Phase = P[k + 20];
    octave.w1Step = m(8) - 1;
    octave.w3Phase = P[k + 18];
    octave.w3Step = m(6) - 1;
    const int32_t* w2Shape = Shape(P[k + 18]);
    const int32_t* w4Shape = Shape(P[k + 20]);
    const int32_t* f6Shape = Shape(P[k + 15]);
    const int32_t* f8Shape = Shape(P[k + 13]);
    PlasmaPlan::Columns& columns = plan.columns[o];
    for (int32_t x = 0; x < kPlasmaWidth; ++x) {
      columns.pairSum[x] = At(w2Shape, P[k + 19] + (m(7) - 1) * x) + At(w4Shape, P[k + 17] + (m(5) - 1) * x);
      columns.f6[x] = At(f6Shape, m(2) * x - P[k + 17]);
      columns.f8[x] = At(f8Shape, P[k + 7] + m(2) * x);
      columns.f9Phase[x] = m(0) * x;
    }
  }
  plan.sine = Shape(0);
  plan.redShape = Shape(P[106]);
  plan.greenShape = Shape(P[107]);
  plan.blueShape = Shape(P[108]);
  plan.greenPhase = P[104];
  plan.bluePhaseY = P[103];
  for (int32_t x = 0; x < kPlasmaWidth; ++x) {
    plan.redPhase[x] = x + P[105];
    plan.bluePhase[x] = -x;
  }
}

__attribute__((target_clones("avx2", "default"))) void PlasmaRow(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  struct RowTerms {
    int32_t pairSum, f5Phase, f7Phase, f9Phase;
  };
  std::array<RowTerms, 8> row;
  for (int o = 0; o < 8; ++o) {
    const PlasmaPlan::Octave& octave = plan.octave[o];
    row[o].pairSum = At(octave.w1Shape, octave.w1Phase + octave.w1Step * y) +
                     At(octave.w3Shape, octave.w3Phase + octave.w3Step * y);
    row[o].f5Phase = octave.m5 * y - octave.p18;
    row[o].f7Phase = octave.m5 * y;
    row[o].f9Phase = octave.p6 - octave.m1 * y;
  }
  const int32_t greenPhase = plan.greenPhase - 2 * y;
  const int32_t bluePhase = plan.bluePhaseY + y;
  // Eight pixels side by side, so that the compiler can keep them in vector lanes.
  constexpr int kLanes = 8;
  for (int32_t x0 = 0; x0 < kPlasmaWidth; x0 += kLanes) {
    int32_t c[kLanes] = {};
    for (int o = 0; o < 8; ++o) {
      const PlasmaPlan::Octave& octave = plan.octave[o];
      const RowTerms terms = row[o];
      const PlasmaPlan::Columns& columns = plan.columns[o];
      for (int lane = 0; lane < kLanes; ++lane) {
        const int32_t x = x0 + lane;
        const int32_t a = (terms.pairSum + columns.pairSum[x]) / 2;
        const int32_t f5 = At(octave.f5Shape, terms.f5Phase + a);
        const int32_t f7 = At(octave.f7Shape, terms.f7Phase + c[lane] - At(plan.sine, a));
        const int32_t f9 = At(octave.f9Shape, terms.f9Phase + columns.f9Phase[x] + a + c[lane]);
        c[lane] = (c[lane] - f9 + columns.f8[x] + f7 + (columns.f6[x] * c[lane]) / 500 + (f5 * c[lane]) / 500) / 3;
      }
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      const int32_t x = x0 + lane;
      // The look-ups lie in -512..511, so the channels come out in 0..255 without clamping.
      rgb[3 * x] = static_cast<uint8_t>(At(plan.redShape, c[lane] + plan.redPhase[x]) / 4 + 128);
      rgb[3 * x + 1] = static_cast<uint8_t>(At(plan.greenShape, c[lane] + greenPhase) / 4 + 128);
      rgb[3 * x + 2] = static_cast<uint8_t>(At(plan.blueShape, c[lane] + plan.bluePhase[x] + bluePhase) / 4 + 128);
    }
  }
}

}  // namespace plasmagen
