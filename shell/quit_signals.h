#pragma once
// Ctrl+C, a kill and the terminal closing ask for the program's own ending, from the first moment of the
// process to its last, so that no picture in progress is cut short.

#include "pc/machine.h"

namespace shell {

// Installs the handlers; first of all in main, so that a request before the machine exists is kept for it.
void InstallQuitSignals();

// The machine a request goes to from now on (nullptr: none); a request that came before is handed to it.
void SendQuitSignalsTo(pc::Machine* machine);

}  // namespace shell
