#pragma once
// The command line's run with the data sets' options: --output and --format tar, --manifest, and --verify
// in place of a run; without them, the run as every way in makes it.

#include "shell/programs.h"
#include "shell/run_program.h"
#include "shell/settings.h"

namespace shell {

int RunWithDataSetOptions(const Program& program, Settings settings, Front& front);

}  // namespace shell
