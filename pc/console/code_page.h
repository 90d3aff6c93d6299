#pragma once
// The console's code page 437, shown to a UTF-8 terminal.

#include <string>
#include <string_view>

namespace pc {

std::string Cp437ToUtf8(std::string_view text);

}  // namespace pc
