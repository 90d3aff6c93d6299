#pragma once
// The pictures drawn again K times finer: each picture kept, beside it, and in the window the picture on the
// screen when a person asks. The host says where they go and at what scale before the run; each program hands
// over its rows, in order, from its state at that moment, and draws no random number for them.

#include <cstdint>

#include "toolkit/fine_target.h"

namespace toolkit {

// The scale at which the current run's fineOutput writes the target, else 0.
int32_t FineScale(FineTarget target = FineTarget::kKept);

// Writes the fine picture of the target: the picture just closed, or picture number
// toolkitState.picturesShown, of the current run.
void WriteFinePicture(FineTarget target, int32_t width, int32_t height, const FineRowFunction& row);

// Sets the program's writers of its fine pictures into the toolkit's state, for the targets the host wants:
// both take the target. Called after ResetToolkit.
void SetFineWriters(void (*keptWriter)(), void (*screenWriter)());

}  // namespace toolkit
