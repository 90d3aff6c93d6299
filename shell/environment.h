#pragma once
// The environment a run reads, beside its options: one table gives --help and the manual page their rows and
// checks the values at the start, so that a bad one is refused as a bad option is.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

struct EnvironmentVariable {
  std::string_view name;
  std::string_view help;
  // The reason a set value is unfit, without the name; empty when fit. Null for one the run takes as it is.
  std::optional<std::string> (*check)(std::string_view value);
};

std::span<const EnvironmentVariable> EnvironmentVariables();

// The line that names the first set variable whose value is unfit; empty when every one is fit.
std::optional<std::string> EnvironmentProblem();

}  // namespace shell
