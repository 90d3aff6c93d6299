#pragma once
// Every option of the programs, each in one row: the row parses it, and --help, the manual page and the page's
// address are all made from the same rows.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/settings.h"

namespace shell {

struct Option {
  std::string_view name;   // "--seed"
  std::string_view alias;  // a short form, e.g. "-h"; empty for none
  std::string_view value;  // the value's name in the help, e.g. "N"; empty for a flag
  std::string_view help;
  // A path: a separate value that starts with '-' is taken for a forgotten value unless written with '='.
  std::string_view pathKind;  // "a file name", "a folder name"; empty for values that are no paths
  // The page takes it from its address, as the name without its dashes ("seed=7").
  bool inAddress;
  // Takes the value (empty for a flag) into the settings; otherwise the line that says what is wrong with it.
  std::optional<std::string> (*take)(Settings& settings, std::string_view value);
};

std::span<const Option> Options();

// The row of "--seed", or of an alias such as "-h"; nullptr for none.
const Option* FindOption(std::string_view name);

// "--seed N": an option with its value's name.
std::string OptionWithValue(const Option& option);

}  // namespace shell
