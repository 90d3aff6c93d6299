/*
 * Describes the environment variables that affect a run and finds the first one set to a value
 * that cannot be used. One table ties each name to its description and, for some, a check;
 * EnvironmentProblem runs the checks in table order. A check returns nothing for a good value,
 * else the rest of a sentence that begins with the variable's name.
 */
#include "shell/environment.h"

#include <charconv>
#include <cstdlib>

#include "pc/text/quoted_text.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/fast/parallel.h"

namespace shell {

namespace {

using pc::Quoted;

std::optional<std::string> CheckThreads(std::string_view value) {
  int threads = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
  // The parse must use up the whole value: 8x stops it before the end, an empty value fails it,
  // and -3 parses but is out of range.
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

// A target this build compiled the kernels for and this processor runs, by Highway's name in lower case.
std::optional<std::string> CheckTarget(std::string_view value) {
  const std::optional<toolkit::Kernel> kernel = toolkit::KernelNamed(value);
  if (kernel && toolkit::Supported(*kernel)) return std::nullopt;
  std::string runnable;
  for (const toolkit::Kernel each : toolkit::Kernels()) {
    // Skipped because the message adds it at the end: avx3 and avx2 give (avx3, avx2, portable),
    // and an empty list gives (portable).
    if (each.portable()) continue;
    runnable += std::string(runnable.empty() ? "" : ", ") + toolkit::KernelName(each);
  }
  return "takes a target this processor runs (" + runnable + (runnable.empty() ? "" : ", ") + "portable), not " +
         Quoted(value);
}

constexpr EnvironmentVariable kVariables[] = {
    {"PICTUREGEN_THREADS",
     "the number of threads that compute a picture's rows, the program's own among them, from 1 to 256 "
     "(default: one for each processor the program may run on); 1 for none but the program's own",
     CheckThreads},
    {"PICTUREGEN_PORTABLE", "1: the portable row kernels, even where the processor has vector instructions; 0: the default",
     CheckPortable},
    {"PICTUREGEN_TARGET",
     "the instruction set the row kernels run with, by name (e.g. avx3, avx2, sse4, neon; --version lists those "
     "built in): a test of each; default: the best this processor has",
     CheckTarget},
    {"DISPLAY, WAYLAND_DISPLAY", "the display the window opens on; without either, only --headless runs", nullptr},
    {"SDL_VIDEODRIVER", "the window's video driver, e.g. KMSDRM on a console without a desktop", nullptr},
};

}  // namespace

std::span<const EnvironmentVariable> EnvironmentVariables() { return kVariables; }

std::optional<std::string> EnvironmentProblem() {
  for (const EnvironmentVariable& variable : kVariables) {
    // Rows without a check are there for their description only. A row with one must hold a single
    // variable name, since the name goes to getenv as it stands.
    if (!variable.check) continue;
    const char* value = std::getenv(std::string(variable.name).c_str());
    // Only an unset variable is passed over; one set to an empty string still goes to its check.
    if (!value) continue;
    if (auto problem = variable.check(value)) return std::string(variable.name) + " " + *problem;
  }
  return std::nullopt;
}

}  // namespace shell
