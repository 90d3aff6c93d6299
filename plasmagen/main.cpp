/*
 * Passes the program's name, quit buttons and entry function to the shared runner and returns its
 * result as the exit code.
 */
#include "shell/run_program.h"
#include "plasmagen/run_loop.h"
#include "toolkit/buttons.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"plasmagen", toolkit::kLeftAndRight, plasmagen::Main});
}
