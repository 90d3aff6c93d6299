#pragma once
// What each program tells about itself, from the program table and the option table, so that --help and the
// manual page cannot say different things.

#include <string>
#include <string_view>

#include "shell/programs.h"

namespace shell {

// The --help text.
std::string UsageText(const Program& program);

// The manual page, section 6, in roff; date as the page's footer shows it (YYYY-MM-DD).
std::string ManualPage(const Program& program, std::string_view version, std::string_view date);

}  // namespace shell
