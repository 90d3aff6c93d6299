#pragma once
// The adapter's 8x8 character font, one byte a row, bit 7 the leftmost pixel.

#include <array>
#include <cstdint>

namespace pc {

const std::array<uint8_t, 8>& GlyphRows(uint8_t code);

}  // namespace pc
