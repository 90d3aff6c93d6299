// Each program's executable: the same way in, built once for every name in the program table.

#include "shell/command_line.h"
#include "shell/programs.h"
#include "shell/quit_signals.h"

int main(int argc, char** argv) {
  // Before anything else, so that no quit request can kill the process.
  shell::InstallQuitSignals();
  return shell::RunCommandLine(*shell::FindProgram(PICTUREGEN_PROGRAM), argc, argv);
}
