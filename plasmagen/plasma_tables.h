#pragma once
// Everything plasmagen keeps from one step to the next: its tables and the run loop's variables, in one record
// with one instance, so that a run starts from a new one and nothing can be left over from the last.

#include <cstdint>

#include "toolkit/run.h"
#include "toolkit/display.h"
#include "toolkit/parambank.h"
#include "toolkit/wavetable.h"

namespace plasmagen {

// A plasma fills the screen; its file holds it bottom row first.
inline constexpr int kPictureWidth = 640, kPictureHeight = 480;
inline constexpr int kPictureRowBytes = 3 * kPictureWidth;
// Its file: the prefix and five random letters.
inline constexpr char kPicturePrefix[] = "MEG";
inline constexpr int kPictureLetters = 5;

struct ProgramState {
  toolkit::WaveTable waveTable;
  toolkit::PlasmaParamBank paramBank;
  // The run loop's: the row being drawn and where its next pixel goes.
  int32_t row = 0;
  toolkit::FrameWindow cursor;
};

// The record of the run on this thread (see toolkit::Run).
inline ProgramState& Program() { return toolkit::CurrentRun().Part<ProgramState>(); }

inline int32_t Wave(int32_t shape, int32_t phase) { return toolkit::Wave(Program().waveTable, shape, phase); }
inline const int32_t* Shape(int32_t selector) { return toolkit::Shape(Program().waveTable, selector); }

}  // namespace plasmagen
