#pragma once
// The colour of every landscape pixel: a sunset sky textured by a receding cloud field, two discs that shift the
// texture, the ridges in flat colours, and dark water that mirrors the landscape where a second field is bright.
// The three operations share one record of state, as the run loop drives them row by row.

#include <array>
#include <cstdint>

namespace landgen {

struct ColourState {
  int32_t row = 0;         // the row being evaluated; the run loop's row counter
  int32_t fieldValue = 0;  // OctaveField's accumulator, input and output
  int32_t paramBase = 0;   // first bank entry of OctaveField's next octave
  int32_t fieldU = 0, fieldV = 0;  // where OctaveField samples; fieldV is also the row's depth
  int32_t planeX = 0;      // lateral plane coordinate of the current pixel
  std::array<int32_t, 3> skyWeight{};  // red, green, blue
  std::array<int32_t, 3> skyBias{};    // red, green, blue, added after weighting
  int16_t discShift = 0;                // the sky texture's phase shift inside a disc
  std::array<int16_t, 3> pixelRgb{};    // red, green, blue; the low bytes are what is stored
  int32_t layerHits = -1;               // ridge layers covering the pixel, minus one
};

extern ColourState colourState;

// Eight octaves of folded waves at (fieldU, fieldV), from paramBase on, into fieldValue; paramBase ends 160 on.
void OctaveField();

// Weights, bias, depth and the row's first planeX for the current row.
void RowSetup();

// pixelRgb for profile position x (0..639) of the current row.
void PixelColour(int32_t x);

// Right after PixelColour(x): where the water field is bright, the mirrored row's colour replaces the pixel.
void ReflectPixel(int32_t x);

}  // namespace landgen
