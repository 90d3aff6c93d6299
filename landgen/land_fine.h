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
#include "toolkit/fast/kernel.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/parambank.h"

namespace landgen {

inline constexpr int32_t FineLandWidth(int32_t scale) { return kPictureWidth * scale; }
inline constexpr int32_t FineLandHeight(int32_t scale) { return kPictureHeight * scale; }

// What the fine rows need of the bank and of the columns, worked out once a picture, as LandPlan is for the
// design's rows. Shapes are kept as selectors, not pointers, so that a bank may be copied.
struct FineLandPlan {
  struct Octave {
    int32_t r0, r1, r5, r6, r8;  // the bank's remainders
    // The two waves of h along v: their shapes and K times their phases' offsets.
    int32_t vShape1, vShape2, vPhase1, vPhase2;
    int32_t t1Shape, t3Shape, t5Shape;  // 0..3
    int32_t p6, p18;                    // K times P[b + 6] and P[b + 18]
  };
  std::array<Octave, 8> octave{};
  // By u's remainder by a refined shape's phases, then by octave: the terms of u alone, packed as LandPlan's
  // columns are (the two waves of h in bits 21..31, t2 in bits 11..20, t4's wave in bits 0..9). The fine phases
  // stay far inside 32 bits (u below 2^20, the remainders below 8, K times the bank below 2^14), so the
  // remainder decides them exactly.
  std::vector<std::array<uint32_t, 8>> columns;
  // By fine profile position: the highest ridge edge of all layers, down to which no ridge covers, and the
  // refined sine at x + 100 K and x - 200 K, which the discs test.
  std::vector<int32_t> ridgeTop, discSineA, discSineB;
  int32_t sinePeak = 0;  // the refined sine's largest entry
  std::array<int32_t, 3> waterPhase{};  // lo(P[100..102])
  int32_t blueBias = 0;                 // rows between the tint change and the water: 255 - lo(P[20])
};

// A picture's bank with its refined table and its ridge lines at every fine profile position.
struct FineLandBank {
  toolkit::FineWaveTable waves;
  toolkit::LandParamBank bank;
  int32_t scale = 1;
  // [layer][x]: the fine row below which layer's ridge covers, as the design's ridge table is read.
  std::array<std::vector<int32_t>, kRidgeLayers> ridgeEdges;
  FineLandPlan plan;
};
// Copies the bank, refines program.waveTable and works the ridge lines and the plan out.
FineLandBank MakeFineLandBank(const toolkit::LandParamBank& bank, int32_t scale);
// Works the plan out from the rest of the bank.
void PrepareFineLandPlan(FineLandBank& bank);

// OctaveField from a fresh accumulator at fine plane coordinates.
int32_t FineOctaveField(const FineLandBank& bank, int32_t u, int32_t v);

// The receding planes at fine row y, and at fine column x of it, in fine units.
int32_t FineLandDepth(int32_t scale, int32_t y);
int32_t FineLandLateral(int32_t scale, int32_t depth, int32_t x);

// Fine row y's depth, and the weights and bias its colours take, as the design's RowSetup leaves them in a
// picture drawn from the bottom up.
struct FineLandRowLook {
  int32_t depth;
  std::array<int32_t, 3> weight{}, bias{};
};
FineLandRowLook FineLandRowLookOf(const FineLandBank& bank, int32_t y);

// Pure: fine pixel (x, y) as PixelColour and ReflectPixel leave pixelRgb, red, green, blue. The reference for the
// fine rows.
std::array<uint8_t, 3> FineLandPixel(const FineLandBank& bank, int32_t x, int32_t y);

// Fine row y as 640 K pixels of red, green, blue bytes by profile position (left to right), equal to
// FineLandPixel for every x, in either kernel (the AVX2 one for scales that are powers of two; others take the
// portable one). Reads only the bank, so rows may be computed on many threads at once.
void FineLandRow(const FineLandBank& bank, int32_t y, uint8_t* rgb, toolkit::Kernel kernel = toolkit::ChosenKernel());

// The terms of one v that every field sample shares, one set an octave.
struct FineFieldRowTerms {
  int32_t h, t1Phase, t3Phase, t5Phase;
};
void PrepareFineFieldRow(const FineLandBank& bank, int32_t v, std::array<FineFieldRowTerms, 8>& terms);

// field[i] := FineOctaveField(bank, u[i], v) for i in 0..count-1, the row's terms those of v: land_fine_rows.cpp,
// and land_fine_lanes.cpp for every compiled target (for scales that are powers of two), whose form for a kernel
// FineLandFieldsVector gives.
void FineLandFieldsPortable(const FineLandBank& bank, const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u,
                            int32_t count, int32_t* field);
using FineLandFieldsForm = void (*)(const FineLandBank&, const std::array<FineFieldRowTerms, 8>&, const int32_t*,
                                    int32_t, int32_t*);
FineLandFieldsForm FineLandFieldsVector(toolkit::Kernel kernel);

}  // namespace landgen
