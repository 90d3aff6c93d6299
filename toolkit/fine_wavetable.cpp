/*
 * Refines wave tables by interpolating between neighbouring entries, and prepares the constants
 * that let PhaseReduction avoid a division. Both overloads share one template, which rejects a
 * scale out of range before allocating.
 */
#include "toolkit/fine_wavetable.h"

#include <stdexcept>

namespace toolkit {

namespace {

// numerator / divisor to the nearest integer, ties to even, for a positive divisor.
int32_t NearestQuotient(int32_t numerator, int32_t divisor) {
  int32_t quotient = numerator / divisor, remainder = numerator % divisor;
  // Division truncates toward zero, so a negative remainder is shifted up: -7 / 4 gives -1 rest
  // -3, then -2 rest 1, which stays -2.
  if (remainder < 0) {
    quotient -= 1;
    remainder += divisor;
  }
  if (2 * remainder > divisor || (2 * remainder == divisor && quotient % 2 != 0)) ++quotient;
  return quotient;
}

template <typename Entry, std::size_t Size>
FineWaves<Entry> Refine(const std::array<Entry, Size>& table, int32_t phases, int32_t scale) {
  if (scale < kMinFineScale || scale > kMaxFineScale) throw std::invalid_argument("fine scale out of range");
  FineWaves<Entry> fine;
  fine.scale = scale;
  fine.phases = phases * scale;
  fine.reduce = PhaseReduction(static_cast<uint32_t>(fine.phases));
  fine.entry.resize(static_cast<std::size_t>(4 * fine.phases));
  fine.tablePhases = phases;
  fine.table.assign(table.begin(), table.end());
  for (int32_t shape = 0; shape < 4; ++shape) {
    const Entry* coarse = table.data() + shape * phases;
    Entry* out = fine.entry.data() + shape * fine.phases;
    for (int32_t i = 0; i < phases; ++i) {
      // The last entry leads back to its own shape's first, not into the next shape.
      const int32_t from = coarse[i], to = coarse[(i + 1) % phases];
      for (int32_t j = 0; j < scale; ++j) {
        // From 10 to 13 at scale 4, j = 1 gives 43 / 4, rounded to 11.
        out[i * scale + j] = static_cast<Entry>(NearestQuotient(from * (scale - j) + to * j, scale));
      }
    }
  }
  return fine;
}

}  // namespace

PhaseReduction::PhaseReduction(uint32_t divisor) : divisor_(divisor) {
  if (divisor == 0) throw std::invalid_argument("phase divisor of zero");
  powerOfTwo_ = (divisor & (divisor - 1)) == 0;
  // For divisor 1 this wraps to 0, which does no harm as powers of two take the mask.
  reciprocal_ = UINT64_MAX / divisor + 1;
  // For divisor 3, 2^31 leaves 2, so the correction is 1.
  correction_ = static_cast<uint32_t>((divisor - (uint64_t{1} << 31) % divisor) % divisor);
}

FineWaveTable RefineWaveTable(const WaveTable& table, int32_t scale) {
  return Refine(table.entry, WaveTable::kPhases, scale);
}

FineTileWaveTable RefineWaveTable(const TileWaveTable& table, int32_t scale) {
  return Refine(table.entry, TileWaveTable::kPhases, scale);
}

}  // namespace toolkit
