#include "landgen/run_loop.h"
#include "shell/run_program.h"
#include "toolkit/buttons.h"

int main(int argc, char** argv) {
  // A person's request to quit answers the right button alone, landgen's end.
  return pc::RunProgram(argc, argv, {"landgen", toolkit::kRightButton, landgen::Main});
}
