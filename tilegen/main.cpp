/*
 * Runs tilegen::Main through the shared program runner and returns its result.
 */
#include "shell/run_program.h"
#include "tilegen/run_loop.h"
#include "toolkit/buttons.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"tilegen", toolkit::kLeftAndRight, tilegen::Main});
}
