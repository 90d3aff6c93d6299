#pragma once
// The command line's way in: the settings from argv, --help and --version, and the run with its problems on
// standard error.

#include "shell/programs.h"

namespace shell {

int RunCommandLine(const Program& program, int argc, char** argv);

}  // namespace shell
