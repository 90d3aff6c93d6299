#pragma once
// The display unit's record: what the adapter probe found and the glyphs captured at start-up.

#include <array>
#include <cstdint>

namespace toolkit {

struct DisplayUnit {
  uint16_t BankStep = 0;      // granularity units in 64 KiB; 0 until a probe sets it
  uint16_t probeStatus = 0;   // AX of the last mode-information query; 004Fh means supported
  uint16_t failureCount = 0;  // failed queries in the current probe stage
  std::array<uint8_t, 16384> GlyphTable{};  // character * 64 + row * 8 + column
  uint16_t WorkSegment = 0;
};

}  // namespace toolkit
