// Each program's executable: the same way in, built once for every name in the program table.

#include "shell/command_line.h"
#include "shell/programs.h"
#include "shell/quit_signals.h"
#include "shell/standard_streams.h"

namespace {

// Before anything else of the process's own runs, the quit signals' handlers included: no initialiser or
// library may open a file onto a closed standard stream first. This executable's entry comes first of all.
extern "C" void OpenStandardStreamsFirst(int, char**, char**) { shell::OpenClosedStandardStreams(); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const kOpenStreamsFirst)(int, char**, char**) =
    OpenStandardStreamsFirst;

}  // namespace

int main(int argc, char** argv) {
  // The quit signals' handlers are in place by now: installed before the executable's initialisers.
  return shell::RunCommandLine(*shell::FindProgram(PICTUREGEN_PROGRAM), argc, argv);
}
