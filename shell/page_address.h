#pragma once
// The page's address read as a command line is: its program, and every other pair as one of that program's
// options ("seed=7" as "--seed=7"), through the rows of the option table an address may hold. Nothing in an
// address is passed over in silence: a key the table does not know is refused as on the command line.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/programs.h"
#include "shell/settings.h"

namespace shell {

struct AddressRun {
  const Program* program;
  Settings settings;
};

struct AddressProblem {
  // One line, as the command line shows it: the program's name first where the program is known.
  std::string line;
  // The part of the address at fault, so that the page can offer the run without it; the number of parts
  // where the one missing is at fault, the program.
  std::size_t part;
};

// parts: the address's parts between '&', decoded to bytes, each "key=value" or a key alone.
std::variant<AddressRun, AddressProblem> ReadAddress(const std::vector<std::string_view>& parts);

}  // namespace shell
