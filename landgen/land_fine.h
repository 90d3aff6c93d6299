#pragma once
// The landscape drawn K times finer, 640 K x 480 K. Each term that depends on a coordinate takes the fine one, each
// phase term that does not is multiplied by K and looked up in the table refined K times, so that fine pixel
// (K x, K y) is the design's pixel (x, y) to the byte:
// - the ridge lines are worked out at fine profile positions and their rows taken K times finer, less than K fine
//   rows from where they would lie, on the side that makes a layer cover, at the design's rows, exactly the
//   design's pixels;
// - the receding planes' depth (sky and plain from row 340, water from row 400) and the lateral coordinate,
//   depth x (x - 320) / 256 truncated, are K times the design's at its rows and columns and, between them, on the
//   line from one to the next, so that their truncations stay exactly the design's where it has them;
// - the field's phases take those fine plane coordinates as they are and K times every other term; the discs
//   and their field take the fine row and column; the sky's tint is linear in the fine row over K times its
//   divisor; the colours' phases are the field alone, looked up at K times themselves, in the design's table;
// - the water mirrors fine row y in fine row 400 K - 2 (y - 400 K), K times the design's mirrored row.
// Rows 321..399 take zero weights, as the design's do in a picture drawn from the bottom up.

#include <array>
#include <cstdint>
#include <vector>

#include "landgen/land_tables.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/parambank.h"

namespace landgen {

inline constexpr int32_t FineLandWidth(int32_t scale) { return kPictureWidth * scale; }
inline constexpr int32_t FineLandHeight(int32_t scale) { return kPictureHeight * scale; }

// A picture's bank with its refined table and its ridge lines at every fine profile position.
struct FineLandBank {
  toolkit::FineWaveTable waves;
  toolkit::LandParamBank bank;
  int32_t scale = 1;
  // [layer][x]: the fine row below which layer's ridge covers, as the design's ridge table is read.
  std::array<std::vector<int32_t>, kRidgeLayers> ridgeEdges;
};
// Copies the bank, refines program.waveTable and works the ridge lines out.
FineLandBank MakeFineLandBank(const toolkit::LandParamBank& bank, int32_t scale);

// OctaveField from a fresh accumulator at fine plane coordinates.
int32_t FineOctaveField(const FineLandBank& bank, int32_t u, int32_t v);

// The receding planes at fine row y, and at fine column x of it, in fine units.
int32_t FineLandDepth(int32_t scale, int32_t y);
int32_t FineLandLateral(int32_t scale, int32_t depth, int32_t x);

// Pure: fine pixel (x, y) as PixelColour and ReflectPixel leave pixelRgb, red, green, blue. The reference for the
// fine rows.
std::array<uint8_t, 3> FineLandPixel(const FineLandBank& bank, int32_t x, int32_t y);

// Fine row y as 640 K pixels of red, green, blue bytes by profile position (left to right), equal to
// FineLandPixel for every x. Reads only the bank, so rows may be computed on many threads at once.
void FineLandRow(const FineLandBank& bank, int32_t y, uint8_t* rgb);

}  // namespace landgen
