#pragma once
// The colour of every landscape pixel: a sunset sky textured by a receding cloud field, two discs that shift the
// texture, the ridges in flat colours, and dark water that mirrors the landscape where a second field is bright.
// The operations share one record of state, program.colourState.

#include <cstdint>

#include "landgen/land_tables.h"

namespace landgen {

// Eight octaves of folded waves at (fieldU, fieldV), from paramBase on, into fieldValue; paramBase ends 160 on.
void OctaveField();

// Weights, bias, depth and the row's first planeX for the current row.
void RowSetup();

// pixelRgb for profile position x (0..639) of the current row.
void PixelColour(int32_t x);

// Right after PixelColour(x): where the water field is bright, the mirrored row's colour replaces the pixel.
void ReflectPixel(int32_t x);

}  // namespace landgen
