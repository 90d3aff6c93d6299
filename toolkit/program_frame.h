#pragma once
// The frame every program repeats: start-up order, memory check, mouse polling, random seed and the ending.

#include <cstdint>

#include "pc/registers.h"
#include "toolkit/run.h"

namespace toolkit {

// Whether a program's rows are computed on the workers (toolkit/fast/parallel.h), which then start with its frame.
enum class FrameRows { kOnThisThread, kOnWorkers };

// Steps up to and including the seed: memory check, probe, work block, fade and capture, true-colour mode.
// False when the memory check ended the program (its message is shown; the exit code is 0).
bool StartFrame(FrameRows rows = FrameRows::kOnThisThread);

void PollButtons();
void SeedRandomFromClock();

// Back to text mode 3 for the normal end.
void EndInTextMode();

// A new record of the toolkit's state in the current run, as its program starts.
void ResetToolkit();

}  // namespace toolkit
