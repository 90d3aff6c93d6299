// Each program's executable: the same way in, built once for every name in the program table.

#include "shell/command_line.h"
#include "shell/programs.h"
#include "shell/quit_signals.h"

int main(int argc, char** argv) {
  // The quit signals' handlers are in place by now: installed before the executable's initialisers.
  return shell::RunCommandLine(*shell::FindProgram(PICTUREGEN_PROGRAM), argc, argv);
}
