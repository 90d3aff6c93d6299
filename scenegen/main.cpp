#include "shell/run_program.h"
#include "scenegen/run_loop.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"scenegen", 3, scenegen::Main, toolkit::PictureHeader(640, 480)});
}
