#pragma once
// Whole rows of a landscape at once: what RowSetup, PixelColour and ReflectPixel give, with everything that
// depends on the bank alone worked out once a picture and the field terms of a row's depth once a row, so
// that a field sample costs only the look-ups that need both coordinates. Reads only its plan, so rows can
// be computed on any thread.

#include <array>
#include <cstdint>

#include "landgen/ridge_table.h"
#include "toolkit/fast/kernel.h"

namespace landgen {

// Field samples computed side by side, one a vector lane.
inline constexpr int kLandLanes = 8;

struct LandPlan {
  struct Octave {
    int32_t r0, r1, r5, r6, r8;
    // The two waves of h along fieldV.
    const int32_t* vShape1;
    const int32_t* vShape2;
    int32_t vPhase1, vPhase2;
    const int32_t* t1Shape;
    const int32_t* t3Shape;
    const int32_t* t5Shape;
    int32_t t1Kind, t3Kind, t5Kind;  // their shapes, 0..3
    int32_t p6, p18;
  };
  std::array<Octave, 8> octave;
  // By fieldU and 1023, then by octave: the terms that depend on fieldU alone, packed as the two waves of h in
  // bits 21..31, t2 in bits 11..20 and t4's wave in bits 0..9, each a signed field. A sample finds all its
  // octaves' in one place.
  alignas(32) std::array<std::array<uint32_t, 8>, 1024> columns;
  const int32_t* sine;
  RidgeTable ridges;
  // By profile position: the row of the highest ridge line of all layers, down to which no ridge covers.
  std::array<int16_t, kProfilePositions> ridgeTop;
  std::array<int32_t, 3> waterPhase;  // lo(P[100..102])
  int32_t blueBias;                   // rows 321..399: 255 - lo(P[20])
};

// Reads the current bank, ridge table and wave table.
void PrepareLandPlan(LandPlan& plan);

// The terms of one fieldV that every sample shares, one set an octave.
struct FieldRowTerms {
  int32_t h, t1Phase, t3Phase, t5Phase;
};
void PrepareFieldRow(const LandPlan& plan, int32_t v, std::array<FieldRowTerms, 8>& terms);

// field[i] := OctaveField at (u[i], v) from paramBase 0 and fieldValue 0, for i in 0..count-1, in every kernel.
void LandFields(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field, toolkit::Kernel kernel);

// The forms behind LandFields: land_rows.cpp, and land_rows_lanes.cpp for every compiled target.
void LandFieldsPortable(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field);
void LandFieldsVector(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field,
                      toolkit::Kernel kernel);

// The colours of a whole row above kTintChange that no ridge covers, pixel x from fields[x] shifted by shift[x],
// as PlanePixels gives them; vector forms only, as the portable form looks each colour up in a table of the row.
void SkyRowVector(const LandPlan& plan, const std::array<int32_t, 3>& weight, const std::array<int32_t, 3>& bias,
                  const int32_t* fields, const int16_t* shift, uint8_t* rgb, toolkit::Kernel kernel);

// Row y of a bottom-up picture as 640 pixels of red, green, blue bytes by profile position, equal to the
// pixelRgb of PixelColour(x) and ReflectPixel(x) for every x.
void LandRow(const LandPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel = toolkit::ChosenKernel());

}  // namespace landgen
