#pragma once
// The wave table and the parameter bank that every part of landgen reads.

#include <cstdint>

#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace landgen {

extern toolkit::WaveTable waveTable;
// 16-bit entries; only 0..127 are ever drawn, so 128..200 read as zero for the whole run.
extern toolkit::LandParamBank paramBank;

inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(waveTable, shape, phase); }

}  // namespace landgen
