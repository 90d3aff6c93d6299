#pragma once
// A value from outside (an argument, a path) as an error line may show it: in single quotes, on one line,
// with control bytes, broken UTF-8, quotes and backslashes escaped, and cut after the first 256 bytes (a
// whole file name), so that no value can break the line, move the cursor or flood the terminal.

#include <string>
#include <string_view>

namespace pc {

inline constexpr std::size_t kQuotedBytesShown = 256;

std::string Quoted(std::string_view value);

}  // namespace pc
