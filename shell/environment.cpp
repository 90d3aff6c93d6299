/*
 * Checks the environment a run reads against one table. EnvironmentProblem walks the table in
 * order, hands each set value to its entry's check, and stops at the first complaint, which it
 * puts after the variable's name. The help text and the manual page list the same table through
 * EnvironmentVariables, so an entry added here is both shown and checked.
 */
#include "shell/environment.h"

#include <charconv>
#include <cstdlib>

#include "pc/text/quoted_text.h"
#include "toolkit/fast/parallel.h"

namespace shell {

namespace {

using pc::Quoted;

std::optional<std::string> CheckThreads(std::string_view value) {
  int threads = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
  // The number must fill the whole value: from_chars reads 4 from "4x" but stops before the end,
  // so that is refused, as are an empty value and one too large for an int.
  if (error == std::errc() && end == value.data() + value.size() && !value.starts_with('+') && threads >= 1 &&
      threads <= toolkit::kMostThreads) {
    return std::nullopt;
  }
  return "takes a whole number of threads from 1 to " + std::to_string(toolkit::kMostThreads) + ", not " +
         Quoted(value);
}

std::optional<std::string> CheckPortable(std::string_view value) {
  if (value == "0" || value == "1") return std::nullopt;
  return "takes 1 (the portable kernels) or 0 (the processor's best), not " + Quoted(value);
}

constexpr EnvironmentVariable kVariables[] = {
    {"PICTUREGEN_THREADS",
     "the number of threads that compute a picture's rows, the program's own among them, from 1 to 256 "
     "(default: one for each processor the program may run on); 1 for none but the program's own",
     CheckThreads},
    {"PICTUREGEN_PORTABLE", "1: the portable row kernels, even where the processor has AVX2; 0: the default",
     CheckPortable},
    {"DISPLAY, WAYLAND_DISPLAY", "the display the window opens on; without either, only --headless runs", nullptr},
    {"SDL_VIDEODRIVER", "the window's video driver, e.g. KMSDRM on a console without a desktop", nullptr},
};

}  // namespace

std::span<const EnvironmentVariable> EnvironmentVariables() { return kVariables; }

std::optional<std::string> EnvironmentProblem() {
  for (const EnvironmentVariable& variable : kVariables) {
    // Skipped before the lookup, so an entry without a check may name two variables at once.
    if (!variable.check) continue;
    const char* value = std::getenv(std::string(variable.name).c_str());
    if (!value) continue;
    if (auto problem = variable.check(value)) return std::string(variable.name) + " " + *problem;
  }
  return std::nullopt;
}

}  // namespace shell
