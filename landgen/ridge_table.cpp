#include "landgen/ridge_table.h"

#include "landgen/land_tables.h"

namespace landgen {

namespace {

constexpr int kOctaves = 6;

// One layer's steering for one octave: the four terms' multipliers and phase offsets, which do not depend on x.
struct OctaveTerms {
  int32_t step[4];   // (6 - k) x m_j
  int32_t phase[4];  // P[8L + k + j]
};

OctaveTerms TermsOf(int32_t layer, int32_t k) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  const int32_t base = 8 * layer + k;
  OctaveTerms terms{};
  for (int32_t j = 0; j < 4; ++j) {
    // Any value mod 1 is 0, so the farthest layer always divides by 9; the divisor is never 0.
    const int32_t divisor = 9 - P[base + 20 + j] % (layer + 1);
    const int32_t multiplier = P[base + 10 + j] % divisor + 1;
    terms.step[j] = (6 - k) * multiplier;
    terms.phase[j] = P[base + j];
  }
  return terms;
}

}  // namespace

void ComputeRidges() {
  ProgramState& program = Program();
  for (int32_t layer = 0; layer < kRidgeLayers; ++layer) {
    OctaveTerms octaves[kOctaves];
    for (int32_t k = 0; k < kOctaves; ++k) octaves[k] = TermsOf(layer, k);
    for (int32_t x = 0; x < kProfilePositions; ++x) {
      int32_t f = 0;
      for (const OctaveTerms& t : octaves) {
        const int32_t phase0 = t.step[0] * x + t.phase[0], phase1 = t.step[1] * x + t.phase[1];
        const int32_t phase2 = t.step[2] * x + t.phase[2], phase3 = t.step[3] * x + t.phase[3];
        // Sine, the previous value, triangle, root (fed back by the previous value) and parabola.
        f = (Wave(0, phase0) + f + Wave(1, phase1) + Wave(3, phase2 + f) + Wave(2, phase3)) / 3;
      }
      program.ridgeTable[layer][x] = static_cast<int16_t>(((f + 200) * (layer + 1)) / 80 + 300 + layer);
    }
  }
}

RidgeCoverage CoverageAt(int32_t x, int32_t row) {
  ProgramState& program = Program();
  RidgeCoverage coverage;
  if (row <= kRidgeTopRow || row >= kWaterLine) return coverage;
  for (int32_t layer = 0; layer < kRidgeLayers; ++layer) {
    if (program.ridgeTable[layer][x] < row) {
      coverage.colour = LayerColour(layer);
      ++coverage.layers;
    }
  }
  return coverage;
}

}  // namespace landgen
