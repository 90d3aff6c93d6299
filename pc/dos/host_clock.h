#pragma once
// The host's time of day as the DOS clock service answers it.

#include <cstdint>

namespace pc {

// CX (CH hour, CL minute) in the low word, DX (DH second, DL hundredths) in the high word: the value a program
// that seeds itself from the clock as DX * 65536 + CX arrives at.
uint32_t HostTimeOfDay();

}  // namespace pc
