#pragma once
// What the vector forms of every processor share about their arithmetic: the magic numbers of division by a
// constant, and the bounds within which the short division and the products over 500 in single precision are
// exact, checked when a kernel is compiled. Plain constant expressions, built everywhere.

#include <cstdint>

namespace toolkit::lanes {

struct DivisionMagic {
  int32_t multiplier;
  int shift;
};

// The smallest magic multiplier and shift for a divisor of 2 or more and dividends of `bits` bits (the classic
// search over shifts).
constexpr DivisionMagic MagicFor(int32_t divisor, int bits = 32) {
  const uint64_t half = uint64_t{1} << (bits - 1);
  const auto d = static_cast<uint64_t>(divisor);
  const uint64_t nc = half - 1 - half % d;  // the largest dividend for which the rounding is right
  int p = bits - 1;
  uint64_t q1 = half / nc, r1 = half - q1 * nc;
  uint64_t q2 = half / d, r2 = half - q2 * d;
  uint64_t delta = 0;
  do {
    ++p;
    q1 *= 2;
    r1 *= 2;
    if (r1 >= nc) {
      ++q1;
      r1 -= nc;
    }
    q2 *= 2;
    r2 *= 2;
    if (r2 >= d) {
      ++q2;
      r2 -= d;
    }
    delta = d - r2;
  } while (q1 < delta || (q1 == delta && r1 == 0));
  return {static_cast<int32_t>(static_cast<uint32_t>(q2 + 1)), p - bits};
}

// The largest wave values and factors the products over 500 take, either side of zero.
inline constexpr int32_t kWaveLimit = 512, kFactorLimit = 4500;

// How large the accumulator of eight octaves grows, and the sum each octave divides, where every octave makes
// acc = (acc + three waves + two waves times acc over 500) / 3 from waves within kWaveLimit either side of zero:
// what a kernel checks when it is compiled before it takes sums in 16 bits (DivideShort) and the accumulator as
// a factor (WaveProductOver500).
struct OctaveBounds {
  int32_t accumulator = 0, sum = 0;
};
constexpr OctaveBounds BoundsOfEightOctaves() {
  OctaveBounds bounds;
  int32_t acc = 0;
  for (int o = 0; o < 8; ++o) {
    const int32_t sum = acc + 3 * kWaveLimit + 2 * (kWaveLimit * acc / 500);
    acc = sum / 3;
    bounds = {acc > bounds.accumulator ? acc : bounds.accumulator, sum > bounds.sum ? sum : bounds.sum};
  }
  return bounds;
}

}  // namespace toolkit::lanes
