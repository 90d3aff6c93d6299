#include "landgen/land_tables.h"
#include "landgen/run_loop.h"
#include "shell/run_program.h"
#include "toolkit/buttons.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  // A person's request to quit answers the right button alone, landgen's end.
  const auto screenshotHeader = toolkit::PictureHeader(landgen::kPictureWidth, landgen::kPictureHeight);
  return pc::RunProgram(argc, argv, {"landgen", toolkit::kRightButton, landgen::Main, screenshotHeader});
}
