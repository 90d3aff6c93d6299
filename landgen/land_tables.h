#pragma once
// Everything landgen keeps from one step to the next: its tables, the colour state and the run loop's
// variables, in one record with one instance, so that a run starts from a new one and nothing can be left over
// from the last.

#include <array>
#include <cstdint>

#include "toolkit/run.h"
#include "toolkit/display.h"
#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace landgen {

// A landscape fills the screen and its file: drawn and written from the bottom row up, right to left.
inline constexpr int kPictureWidth = 640, kPictureHeight = 480;
inline constexpr int kPictureRowBytes = 3 * kPictureWidth;
// Its file: the prefix and four random letters.
inline constexpr char kPicturePrefix[] = "PIC2";
inline constexpr int kPictureLetters = 4;

// The rows where the colour rules change: the sky's tint grows down to kTintChange, the depth is greatest at
// kSkyHorizon, and the water begins at kWaterLine.
inline constexpr int32_t kTintChange = 320, kSkyHorizon = 340, kWaterLine = 400;
// Ridges cover only the rows below this one and above the water line.
inline constexpr int32_t kRidgeTopRow = 200;

inline constexpr int kRidgeLayers = 9;
inline constexpr int kProfilePositions = kPictureWidth;

// Entry [L][x]: the screen row of layer L's ridge line at profile position x. Layer 0 is the farthest.
using RidgeTable = std::array<std::array<int16_t, kProfilePositions>, kRidgeLayers>;

// The record that OctaveField, RowSetup, PixelColour and ReflectPixel share, as the run loop drives them row by
// row.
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

struct ProgramState {
  toolkit::WaveTable waveTable;
  // 16-bit entries; only 0..127 are ever drawn, so 128..200 read as zero for the whole run.
  toolkit::LandParamBank paramBank;
  RidgeTable ridgeTable{};
  ColourState colourState;
  // The run loop's: where the next pixel goes on screen, and the row as the file gets it.
  toolkit::FrameWindow cursor;
  std::array<uint8_t, toolkit::kFrameRowBytes> rowBuffer{};
};

// The record of the run on this thread (see toolkit::Run).
inline ProgramState& Program() { return toolkit::CurrentRun().Part<ProgramState>(); }

inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(Program().waveTable, shape, phase); }
inline const int32_t* Shape(int32_t selector) { return toolkit::Shape(Program().waveTable, selector); }

}  // namespace landgen
