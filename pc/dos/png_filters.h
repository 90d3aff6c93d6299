#pragma once
// A PNG row's filter, chosen as the usual encoders choose it: of the filters allowed, the one whose bytes,
// read as signed, have the smallest sum of magnitudes (the earlier filter on a tie), since small differences
// compress best.

#include <cstddef>
#include <cstdint>

namespace pc {

// The filters a picture allows, as bits; a row uses one of them.
enum PngFilterBits : uint8_t {
  kPngNone = 1 << 0,
  kPngSub = 1 << 1,
  kPngUp = 1 << 2,
  kPngAverage = 1 << 3,
  kPngPaeth = 1 << 4,
  kPngAllFilters = 0x1f,
};

// Writes the row as the PNG holds it: the filter's type byte, then the row's bytes filtered by it.
// previous: the row above, or null for the top row (all zeros then); pixelBytes: the bytes of one pixel.
// out: room for 1 + bytes.
void FilterRow(uint8_t allowed, std::size_t pixelBytes, const uint8_t* previous, const uint8_t* row,
               std::size_t bytes, uint8_t* out);

}  // namespace pc
