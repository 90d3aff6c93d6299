#pragma once
// The wave table and the parameter bank that every part of scenegen reads.

#include <cstdint>

#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace scenegen {

extern toolkit::WaveTable waveTable;
// 32-bit entries: 0..127 live, 128..255 the previous set.
extern toolkit::SceneParamBank paramBank;

inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(waveTable, shape, phase); }

}  // namespace scenegen
