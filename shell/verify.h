#pragma once
// --verify FILE: every picture of a manifest made again in memory, with the program, seed, button script and
// format its line gives, and compared with the line's size and SHA-256; with --pictures DIR, with the file
// of its name there too. Each picture that differs, is missing or cannot be made is told on a line of its
// own, and a summary ends the check.

#include <string>

#include "shell/run_program.h"
#include "shell/settings.h"

namespace shell {

// 0 when every picture matches, 1 when any does not, 2 when the manifest cannot be read.
int VerifyManifest(const std::string& path, const Settings& settings, Front& front);

}  // namespace shell
