/*
 * Hands scenegen's Main to the shared runner and returns its result.
 */
#include "shell/run_program.h"
#include "scenegen/run_loop.h"
#include "toolkit/buttons.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"scenegen", toolkit::kLeftAndRight, scenegen::Main});
}
