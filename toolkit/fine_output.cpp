/*
 * Hands a program's fine rows to the host's writer for the kept or screen picture; FineScale
 * decides for both other functions whether a target is wanted.
 */
#include "toolkit/fine_output.h"

#include "toolkit/run.h"

namespace toolkit {

int32_t FineScale(FineTarget target) {
  const FineOutput& fineOutput = CurrentRun().fineOutput;
  // A scale above 1 with no writer set still gives 0.
  if (target == FineTarget::kKept) return fineOutput.keptScale > 1 && fineOutput.kept ? fineOutput.keptScale : 0;
  return fineOutput.screenScale > 1 && fineOutput.screen ? fineOutput.screenScale : 0;
}

void WriteFinePicture(FineTarget target, int32_t width, int32_t height, const FineRowFunction& row) {
  // Past this test the target's std::function is set, so the call below cannot throw
  // bad_function_call.
  if (FineScale(target) == 0) return;
  Run& run = CurrentRun();
  const ToolkitState& toolkitState = run.toolkitState;
  const FineOutput& fineOutput = run.fineOutput;
  if (target == FineTarget::kScreen) {
    // With both numbers at 0, equality alone would pass keptFileName on.
    const bool keptOnScreen = toolkitState.keptShown != 0 && toolkitState.keptShown == toolkitState.picturesShown;
    return fineOutput.screen(toolkitState.picturesShown, keptOnScreen ? toolkitState.keptFileName : "", width,
                             height, row);
  }
  if (!toolkitState.picture.fileName.empty()) fineOutput.kept(toolkitState.picture.fileName, width, height, row);
}

void SetFineWriters(void (*keptWriter)(), void (*screenWriter)()) {
  ToolkitState& toolkitState = State();
  // An unwanted target's hook stays as it was.
  if (FineScale(FineTarget::kKept) > 0) toolkitState.pictureKept = keptWriter;
  if (FineScale(FineTarget::kScreen) > 0) toolkitState.screenPictureAsked = screenWriter;
}

}  // namespace toolkit
