#pragma once
// Whole rows of plasma at once: what PlasmaPixel computes, with everything that depends on the bank alone, or
// on the column alone, worked out once a picture, so that a pixel costs only the look-ups that need x and y.

#include <array>
#include <cstdint>

#include "plasmagen/plasma_tables.h"
#include "toolkit/fast/kernel.h"

namespace plasmagen {

// Columns computed side by side, one a vector lane.
inline constexpr int kPlasmaLanes = 8;
inline constexpr int kPlasmaBlocks = kPictureWidth / kPlasmaLanes;

struct PlasmaPlan {
  struct Octave {
    const int32_t* f5Shape;
    const int32_t* f7Shape;
    const int32_t* f9Shape;
    // Which shapes those are (0 sine, 1 triangle, 2 parabola, 3 root), for forms that work the waves out.
    int32_t f5Kind, f7Kind, f9Kind;
    int32_t m1, m5;
    int32_t p6, p18;
    // The terms along y, for the row's pair sum.
    const int32_t* w1Shape;
    const int32_t* w3Shape;
    int32_t w1Phase, w1Step, w3Phase, w3Step;
  };
  // For eight neighbouring columns: the pair sum along x, the two feedback terms that depend on x alone, m(0) x.
  struct ColumnTerms {
    std::array<int32_t, kPlasmaLanes> pairSum, f6, f8, f9Phase;
    // f6 / 500 in single precision, for forms that take the product f6 c / 500 so.
    std::array<float, kPlasmaLanes> f6Over500;
  };
  std::array<Octave, 8> octave;
  // By block of eight columns, then octave, in the order a row reads them.
  std::array<std::array<ColumnTerms, 8>, kPlasmaBlocks> columns;
  const int32_t* sine;
  // The colour shapes with their division by 4 and offset of 128 done: the channel by phase.
  std::array<int32_t, 1024> red, green, blue;
  int32_t redPhase, greenPhase, bluePhase;
  // The colour shapes themselves, as the octaves' kinds.
  int32_t redKind, greenKind, blueKind;
};

// Reads the current bank and table.
void PreparePlasmaPlan(PlasmaPlan& plan);

// Row y as 640 pixels of red, green, blue bytes, equal to PlasmaPixel(x, y) for every x, in every kernel.
void PlasmaRow(const PlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel = toolkit::ChosenKernel());

// The forms behind PlasmaRow: plasma_rows.cpp, and plasma_rows_lanes.cpp for every compiled target.
void PlasmaRowPortable(const PlasmaPlan& plan, int32_t y, uint8_t* rgb);
void PlasmaRowVector(const PlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel);

// The terms of row y that every column shares, one set an octave.
struct PlasmaRowTerms {
  int32_t pairSum, f5Phase, f7Phase, f9Phase;
};
void PreparePlasmaRow(const PlasmaPlan& plan, int32_t y, std::array<PlasmaRowTerms, 8>& terms);

}  // namespace plasmagen
