#pragma once
// Everything scenegen keeps from one step to the next: its tables, the scene state and the run loop's
// variables, in one record with one instance, so that a run starts from a new one and nothing can be left over
// from the last.

#include <array>
#include <cstdint>

#include "toolkit/run.h"
#include "toolkit/display.h"
#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace scenegen {

// A scene fills the screen; its file holds it bottom row first.
inline constexpr int kPictureWidth = 640, kPictureHeight = 480;
inline constexpr int kPictureRowBytes = 3 * kPictureWidth;
// Its file: the prefix and five random letters.
inline constexpr char kPicturePrefix[] = "Pic";
inline constexpr int kPictureLetters = 5;

// The sky above, the ground below; the set-up of this row draws a new parameter set, whichever way rows run.
inline constexpr int32_t kHorizonRow = 320;
// The set-up of this row captures the band colour from the factors of the row set up before it.
inline constexpr int32_t kBandCaptureRow = 250;

// One row number per column, 265..327; kept for the whole picture, its save pass included.
using HorizonProfile = std::array<int16_t, kPictureWidth>;

struct Rgb {
  int32_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Set by BeginSceneRow and read by the row's pixels.
struct SceneRow {
  int32_t depth = 0;
  int32_t lateralCursor = 0;  // depth x (x - 320) for the next column; grows by depth a pixel
  int32_t RF = 0, GF = 0, BF = 0;  // colour factors
  int32_t RO = 0, GO = 0, BO = 0;  // colour offsets
  friend bool operator==(const SceneRow&, const SceneRow&) = default;
};

struct SceneState {
  SceneRow row;
  // Captured at row 250 from the factors of the row set up before it; carries from picture to picture.
  Rgb BandColour;
  // Drawn by the run loop once a picture, each 0..254.
  Rgb GroundBase;
};

struct ProgramState {
  toolkit::WaveTable waveTable;
  // 32-bit entries: 0..127 live, 128..255 the previous set.
  toolkit::SceneParamBank paramBank;
  HorizonProfile horizonProfile{};
  SceneState scene;
  // The run loop's: the row being drawn or saved, and where the next pixel goes on screen.
  int32_t row = 0;
  toolkit::FrameWindow cursor;
};

// The record of the run on this thread (see toolkit::Run).
inline ProgramState& Program() { return toolkit::CurrentRun().Part<ProgramState>(); }

inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(Program().waveTable, shape, phase); }
inline const int32_t* Shape(int32_t selector) { return toolkit::Shape(Program().waveTable, selector); }

}  // namespace scenegen
