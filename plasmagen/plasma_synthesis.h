#pragma once
// One plasma pixel: eight octaves of folded waves into one accumulator, then three colour look-ups.

#include <cstdint>

#include "plasmagen/plasma_tables.h"

namespace plasmagen {

struct Rgb {
  int32_t red = 0, green = 0, blue = 0;
};

// Pure: depends only on x, y, bank entries 0..160 and the table.
Rgb PlasmaPixel(int32_t x, int32_t y);

}  // namespace plasmagen
