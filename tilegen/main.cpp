#include "shell/run_program.h"
#include "tilegen/run_loop.h"
#include "tilegen/tile_tables.h"
#include "toolkit/buttons.h"
#include "toolkit/picturefile.h"

int main(int argc, char** argv) {
  // The screenshot is of the whole 640x480 screen, not of the tile.
  const auto screenshotHeader = toolkit::PictureHeader(tilegen::kScreenWidth, tilegen::kScreenHeight);
  return pc::RunProgram(argc, argv, {"tilegen", toolkit::kLeftAndRight, tilegen::Main, screenshotHeader});
}
