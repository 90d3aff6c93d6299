#pragma once
// Whole rows of plasma at once: what PlasmaPixel computes, with everything that depends on the bank alone, or
// on the column alone, worked out once a picture, so that a pixel costs only the look-ups that need x and y.

#include <array>
#include <cstdint>

namespace plasmagen {

inline constexpr int kPlasmaWidth = 640, kPlasmaHeight = 480;

struct PlasmaPlan {
  struct Octave {
    const int32_t* f5Shape;
    const int32_t* f7Shape;
    const int32_t* f9Shape;
    int32_t m1, m5;
    int32_t p6, p18;
    // The terms along y, for the row's pair sum.
    const int32_t* w1Shape;
    const int32_t* w3Shape;
    int32_t w1Phase, w1Step, w3Phase, w3Step;
  };
  // Per octave and column: the pair sum along x, the two feedback terms that depend on x alone, m(0) x.
  // Columns are contiguous so that neighbouring pixels sit side by side in vector lanes.
  struct Columns {
    std::array<int32_t, kPlasmaWidth> pairSum, f6, f8, f9Phase;
  };
  std::array<Octave, 8> octave;
  std::array<Columns, 8> columns;
  std::array<int32_t, kPlasmaWidth> redPhase, bluePhase;
  const int32_t* sine;
  const int32_t* redShape;
  const int32_t* greenShape;
  const int32_t* blueShape;
  int32_t greenPhase, bluePhaseY;
};

// Reads the current bank and table.
void PreparePlasmaPlan(PlasmaPlan& plan);

// Row y as 640 pixels of red, green, blue bytes, equal to PlasmaPixel(x, y) for every x.
void PlasmaRow(const PlasmaPlan& plan, int32_t y, uint8_t* rgb);

}  // namespace plasmagen
