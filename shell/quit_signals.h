#pragma once
// Ctrl+C, a kill and the terminal closing ask for the program's own ending, from the first moment of the
// process to its last, so that no picture in progress is cut short. So does a standard output or error whose
// reader has gone: the write fails instead of killing the process, and the run ends as on a request to quit.

#include "pc/machine.h"

namespace shell {

// Installs the handlers and unblocks their signals; the executable does so before any initialiser of its own,
// so that a request before the machine exists is kept for it.
void InstallQuitSignals();

// The machine a request goes to from now on (nullptr: none); a request that came before is handed to it.
void SendQuitSignalsTo(pc::Machine* machine);

// The exit code of a run whose standard output or error was closed on it, after its own ending.
inline constexpr int kOutputClosedExitCode = 128 + 13;

// Whether a write to a pipe found its reader gone.
bool OutputClosed();

}  // namespace shell
