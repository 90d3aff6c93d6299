#include "shell/run_program.h"
#include "scenegen/run_loop.h"
#include "scenegen/scene_tables.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"scenegen", 3, scenegen::Main, toolkit::PictureHeader(scenegen::kPictureWidth, scenegen::kPictureHeight)});
}
