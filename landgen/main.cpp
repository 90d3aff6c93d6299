#include "landgen/land_tables.h"
#include "landgen/run_loop.h"
#include "shell/run_program.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  // A person's request to quit answers the right button alone, landgen's end.
  return pc::RunProgram(argc, argv, {"landgen", 2, landgen::Main, toolkit::PictureHeader(landgen::kPictureWidth, landgen::kPictureHeight)});
}
