#include "shell/run_program.h"
#include "plasmagen/plasma_tables.h"
#include "plasmagen/run_loop.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"plasmagen", 3, plasmagen::Main, toolkit::PictureHeader(plasmagen::kPictureWidth, plasmagen::kPictureHeight)});
}
