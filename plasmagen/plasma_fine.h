#pragma once
// The plasma drawn K times finer, 640 K x 480 K: PlasmaPixel with every term of a phase that depends on neither
// x nor y (the bank's offsets, the accumulator, the pair sums, the feedback terms) multiplied by K and looked up
// in the table refined K times, while the terms in x and y take the fine coordinates as they are. Fine pixel
// (K x, K y) is then PlasmaPixel(x, y) to the byte, and the pixels between are computed, not interpolated.

#include <array>
#include <cstdint>
#include <vector>

#include "plasmagen/plasma_synthesis.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/fast/kernel.h"

namespace plasmagen {

// A fine picture's size at a scale.
inline constexpr int32_t FinePlasmaWidth(int32_t scale) { return kPictureWidth * scale; }
inline constexpr int32_t FinePlasmaHeight(int32_t scale) { return kPictureHeight * scale; }

// Pure: fine pixel (x, y), 0 <= x < 640 K, 0 <= y < 480 K, K = waves.scale, from the current bank and the table
// refined from program.waveTable. The reference for the fine rows.
Rgb FinePlasmaPixel(const toolkit::FineWaveTable& waves, int32_t x, int32_t y);

// What a fine row needs of the bank and of the columns, worked out once a picture, as PlasmaPlan is.
// The shapes point into the plan's own refined table, so a plan is never copied.
struct FinePlasmaPlan {
  FinePlasmaPlan() = default;
  FinePlasmaPlan(const FinePlasmaPlan&) = delete;
  FinePlasmaPlan& operator=(const FinePlasmaPlan&) = delete;

  struct Octave {
    const int32_t* f5Shape;
    const int32_t* f7Shape;
    const int32_t* f9Shape;
    const int32_t* w1Shape;
    const int32_t* w3Shape;
    int32_t m0, m1, m5, p6, p18;
    int32_t w1Phase, w1Step, w3Phase, w3Step;
  };
  // By column, octave-major: the pair sum along x and the feedback terms of x alone, 16 bits each (the waves lie
  // in -512..511), as a fine row reads them all again row after row from a cache it shares with other work.
  struct ColumnTerms {
    std::vector<int16_t> pairSum, f6, f8;
  };
  toolkit::FineWaveTable waves;
  int32_t scale = 1, width = 0;
  std::array<Octave, 8> octave;
  std::array<ColumnTerms, 8> columns;
  // The table's own sine, for the one look-up whose phase is K times a whole number: Wave(0, a).
  const int32_t* sine = nullptr;
  // The colour shapes with their division by 4 and offset of 128 done, by fine phase: bytes, so that the three
  // stay in the nearest cache at every scale.
  std::vector<uint8_t> red, green, blue;
  int32_t redPhase, greenPhase, bluePhase;
  // For the form that works the waves out: the shapes (0 sine, 1 triangle, 2 parabola, 3 root) of f5, f7, f9
  // by octave and of the colours.
  std::array<int32_t, 8> f5Kind, f7Kind, f9Kind;
  int32_t redKind, greenKind, blueKind;
};

// Reads the current bank and program.waveTable. scale: toolkit::kMinFineScale..kMaxFineScale.
void PrepareFinePlasmaPlan(FinePlasmaPlan& plan, int32_t scale);

// Fine row y (0..480 K - 1) as 640 K pixels of red, green, blue bytes, equal to FinePlasmaPixel(x, y) for every
// x, in every kernel (the vector ones for scales that are powers of two; others take the portable one). Reads only
// the plan, so rows may be computed on many threads at once.
void FinePlasmaRow(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb,
                   toolkit::Kernel kernel = toolkit::ChosenKernel());

// The forms behind FinePlasmaRow: plasma_fine.cpp, and plasma_fine_lanes.cpp for every compiled target.
void FinePlasmaRowPortable(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb);
void FinePlasmaRowVector(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb, toolkit::Kernel kernel);

// The terms of fine row y that every column shares, one set an octave.
struct FinePlasmaRowTerms {
  int32_t pairSum, f5Phase, f7Phase, f9Phase;
};
void PrepareFinePlasmaRow(const FinePlasmaPlan& plan, int32_t y, std::array<FinePlasmaRowTerms, 8>& terms);

}  // namespace plasmagen
