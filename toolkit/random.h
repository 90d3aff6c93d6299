#pragma once
// The one pseudo-random generator of a program: a 32-bit linear congruential sequence.

#include <cstdint>

#include "toolkit/run.h"

namespace toolkit {

// Advances the current run's seed and scales it to 0..n-1; Random(0) returns 0 and still advances the seed.
inline uint16_t Random(uint16_t n) {
  uint32_t& randomSeed = State().randomSeed;
  randomSeed = randomSeed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(randomSeed) * n) >> 32);
}

}  // namespace toolkit
