#pragma once
// The lane helpers of toolkit/fast/lanes-inl.h and fine_lanes-inl.h over arrays, for a kernel's target.

#include <cstddef>
#include <cstdint>

#include "toolkit/fast/kernel.h"

namespace lanes_probe {

enum class Division { k2, k4, k3, k7, k500, k641, kShort3, kShort7 };

struct Forms {
  void (*divide)(Division division, const int32_t* n, int32_t* q, size_t count);
  // (waves[i] x factors[i]) / 500 in single precision.
  void (*waveProducts)(const int32_t* waves, const int32_t* factors, int32_t* products, size_t count);
  // A shape at the phases: where WaveAt computes it, with no table (WaveOf), and looked up (LookEach).
  void (*waves)(const int32_t* entries, int32_t shape, const int32_t* phases, int32_t* computed, int32_t* workedOut,
                int32_t* looked, size_t count);
  // A refined shape of scale 2^shift at the fine phases: as the rows take it, and looked up; and at K times the
  // phases, on the table's entries, worked out.
  void (*fineWaves)(const int32_t* entries, int32_t shift, int32_t shape, const int32_t* phases, int32_t* quicker,
                    int32_t* looked, int32_t* onEntries, size_t count);
};

// For a compiled kernel, not the portable one.
Forms FormsFor(toolkit::Kernel kernel);

}  // namespace lanes_probe
