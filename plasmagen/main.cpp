#include "shell/run_program.h"
#include "plasmagen/plasma_tables.h"
#include "plasmagen/run_loop.h"
#include "toolkit/buttons.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  const auto screenshotHeader = toolkit::PictureHeader(plasmagen::kPictureWidth, plasmagen::kPictureHeight);
  return pc::RunProgram(argc, argv, {"plasmagen", toolkit::kLeftAndRight, plasmagen::Main, screenshotHeader});
}
