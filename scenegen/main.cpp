#include "shell/run_program.h"
#include "scenegen/run_loop.h"
#include "scenegen/scene_tables.h"
#include "toolkit/buttons.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  const auto screenshotHeader = toolkit::PictureHeader(scenegen::kPictureWidth, scenegen::kPictureHeight);
  return pc::RunProgram(argc, argv, {"scenegen", toolkit::kLeftAndRight, scenegen::Main, screenshotHeader});
}
