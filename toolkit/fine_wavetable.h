#pragma once
// The wave tables refined K times, for pictures drawn K times finer: each shape has K times as many phases, and
// phase K i holds the table's entry i, so that a picture whose phases are K times the table's looks up, at every
// K-th texel, exactly what the table gives. The phases between are interpolated on the straight line between
// their neighbours.

#include <cstdint>
#include <vector>

#include "toolkit/wavetable.h"

namespace toolkit {

// The scales a fine picture may take.
inline constexpr int32_t kMinFineScale = 1, kMaxFineScale = 16;

// A phase reduced to 0..divisor-1, the remainder that takes the divisor's sign, for any signed 32-bit phase: a
// mask where the divisor is a power of two, else two multiplications instead of a division.
class PhaseReduction {
 public:
  explicit PhaseReduction(uint32_t divisor);

  uint32_t operator()(int32_t phase) const {
    const uint32_t offset = static_cast<uint32_t>(phase) ^ 0x80000000u;  // phase + 2^31, never negative
    if (powerOfTwo_) return offset & (divisor_ - 1);                     // 2^31 is a multiple of the divisor
    const uint64_t fraction = reciprocal_ * offset;
    // The high 64 bits of the 96-bit product fraction * divisor, in two halves.
    const uint64_t high = (fraction >> 32) * divisor_, low = (fraction & 0xFFFFFFFFu) * divisor_;
    const auto remainder = static_cast<uint32_t>((high + (low >> 32)) >> 32);
    // Take back the 2^31 added, modulo the divisor.
    const uint32_t reduced = remainder + correction_;
    return reduced >= divisor_ ? reduced - divisor_ : reduced;
  }

  uint32_t divisor() const { return divisor_; }

 private:
  uint32_t divisor_;
  bool powerOfTwo_;
  uint64_t reciprocal_;  // 2^64 / divisor, rounded up
  uint32_t correction_;  // (divisor - 2^31 mod divisor) mod divisor, so that adding it takes 2^31 back
};

// Four shapes of scale times as many phases as the table they refine, shape-major.
template <typename Entry>
struct FineWaves {
  int32_t scale = 1;
  int32_t phases = 0;  // a shape's
  PhaseReduction reduce{1};
  std::vector<Entry> entry;
  // The table refined, as it was: what a fine picture looks up at K times a phase reads it here, so that it reads
  // nothing of the program's, which starts every run from a cleared table.
  int32_t tablePhases = 0;  // a shape's, a power of two
  std::vector<Entry> table;

  // The phases of the shape a selector chooses (its low two bits, as the table's).
  const Entry* Shape(int32_t selector) const { return entry.data() + ShapeOf(selector) * phases; }
  // A look-up in a shape chosen beforehand; the phase wraps at the shape's length.
  Entry At(const Entry* shape, int32_t phase) const { return shape[reduce(phase)]; }
  Entry Wave(int32_t selector, int32_t phase) const { return At(Shape(selector), phase); }
  // The table's own shape and look-up, whose phases wrap on their two's-complement bits as the table's do.
  const Entry* TableShape(int32_t selector) const { return table.data() + ShapeOf(selector) * tablePhases; }
  Entry TableWave(int32_t selector, int32_t phase) const {
    return TableShape(selector)[static_cast<uint32_t>(phase) & static_cast<uint32_t>(tablePhases - 1)];
  }
};

using FineWaveTable = FineWaves<int32_t>;
using FineTileWaveTable = FineWaves<int16_t>;

// The table refined scale times (kMinFineScale..kMaxFineScale): phase scale i + j, 0 <= j < scale, holds the
// table's entries i and i + 1 (wrapping at the end) weighed by scale - j and j, over scale, rounded to the nearest
// integer with ties to even as the table itself was rounded. Scale 1 gives the table itself.
FineWaveTable RefineWaveTable(const WaveTable& table, int32_t scale);
FineTileWaveTable RefineWaveTable(const TileWaveTable& table, int32_t scale);

}  // namespace toolkit
