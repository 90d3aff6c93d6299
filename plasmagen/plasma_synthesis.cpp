/*
 * Computes a pixel in integers from the current run's bank and wave table, which must be filled
 * first; each octave reads the accumulator the last one left, so their order matters.
 */
#include "plasmagen/plasma_synthesis.h"

#include <algorithm>

namespace plasmagen {

namespace {

// A wave of 512 gives 512 / 4 + 128 = 256, one past a byte.
int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

Rgb PlasmaPixel(int32_t x, int32_t y) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  int32_t c = 0;
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t d = 8 - o, k = 20 * o;
    // In the last octave d is 1, so every m is 0 and each factor m - 1 is -1.
    auto m = [&](int j) { return P[k + j] % d; };
    const int32_t w1 = Wave(P[k + 17], P[k + 20] + (m(8) - 1) * y);
    const int32_t w2 = Wave(P[k + 18], P[k + 19] + (m(7) - 1) * x);
    const int32_t w3 = Wave(P[k + 19], P[k + 18] + (m(6) - 1) * y);
    const int32_t w4 = Wave(P[k + 20], P[k + 17] + (m(5) - 1) * x);
    const int32_t a = (w1 + w2 + w3 + w4) / 2;
    const int32_t f5 = Wave(P[k + 16], m(5) * y - P[k + 18] + a);
    const int32_t f6 = Wave(P[k + 15], m(2) * x - P[k + 17]);
    const int32_t f7 = Wave(P[k + 14], m(5) * y + c - Wave(0, a));
    const int32_t f8 = Wave(P[k + 13], P[k + 7] + m(2) * x);
    const int32_t f9 = Wave(P[k + 12], P[k + 6] + m(0) * x + a + c - m(1) * y);
    // Products come before the division: 100 * 300 / 500 is 60, where 300 / 500 alone truncates to
    // 0.
    c = (c - f9 + f8 + f7 + (f6 * c) / 500 + (f5 * c) / 500) / 3;
  }
  return {Channel(Wave(P[106], c + x + P[105]) / 4 + 128), Channel(Wave(P[107], c - 2 * y + P[104]) / 4 + 128),
          Channel(Wave(P[108], c - x + y + P[103]) / 4 + 128)};
}

}  // namespace plasmagen
