#include "shell/run_program.h"
#include "plasmagen/run_loop.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"plasmagen", 3, plasmagen::Main, toolkit::PictureHeader(640, 480)});
}
