#pragma once
// The DAC contents the video BIOS loads with a mode: six-bit red, green, blue per entry.

#include <array>
#include <cstdint>

namespace pc {

using Palette = std::array<std::array<uint8_t, 3>, 256>;

// Text mode: entries 0..63 hold the 64 colours of the six-bit rgbRGB colour code.
Palette DefaultTextPalette();
// Mode 13h: sixteen colours, a grey ramp and a 6x6x6 colour cube.
Palette DefaultIndexedPalette();

}  // namespace pc
