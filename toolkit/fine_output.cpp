#include "toolkit/fine_output.h"

#include "toolkit/toolkit_state.h"

namespace toolkit {

FineOutput fineOutput;

int32_t FineScale() { return fineOutput.scale > 1 && fineOutput.write ? fineOutput.scale : 0; }

void WriteFinePicture(int32_t width, int32_t height, const FineRowFunction& row) {
  if (FineScale() == 0 || toolkitState.picture.fileName.empty()) return;
  fineOutput.write(toolkitState.picture.fileName, width, height, row);
}

}  // namespace toolkit
