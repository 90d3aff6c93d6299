#include "shell/command_line.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "pc/faces/headless/headless_face.h"
#include "shell/data_set_run.h"
#include "shell/environment.h"
#include "shell/help_text.h"
#include "shell/quit_signals.h"
#include "shell/standard_streams.h"
#include "shell/run_program.h"
#include "shell/window_loader.h"
#include "toolkit/fast/kernel.h"

namespace shell {

namespace {

class CommandLineFront final : public Front {
 public:
  explicit CommandLineFront(std::string_view name) : name_(name) {}

  void Problem(const std::string& line) override { std::fprintf(stderr, "%s: %s\n", name_.c_str(), line.c_str()); }

  // A batch on a terminal, or one asked to be verbose, ends with it; so does one that failed, to say so.
  void Summary(const std::string& line, bool must) override {
    if (must || isatty(STDERR_FILENO) == 1) Problem(line);
  }

  std::unique_ptr<pc::Face> MakeFace(const Program& program, const Settings& settings, uint32_t seed,
                                     std::string* reason) override {
    if (settings.headless) {
      pc::HeadlessOptions options;
      options.program = name_;
      options.verbose = settings.verbose;
      options.tellSaved = settings.tellSaved;
      options.statusLine = isatty(STDERR_FILENO) == 1 && !settings.quiet;
      // Every seed's face counts on from the last one's.
      if (!tally_) {
        tally_ = std::make_shared<pc::HeadlessTally>();
        tally_->startedAt = options.now();
      }
      options.tally = tally_;
      if (settings.count) {
        options.count = *settings.count * (settings.seeds.empty() ? 1 : SeedCount(settings.seeds));
      }
      return pc::MakeHeadlessFace(options);
    }
    std::string why;
    auto face = LoadWindowFace({std::string(program.name), settings.rowsPerSecond, seed}, &why);
    if (!face) *reason = "cannot open a window (" + why + "); run it with --headless to draw without one";
    return face;
  }

  void Started(pc::Machine& machine, uint32_t) override { SendQuitSignalsTo(&machine); }
  // The handlers stay to the process's end, so that a request while the machine goes away cannot kill it with
  // another exit code; they no longer reach the machine.
  void Ended() override { SendQuitSignalsTo(nullptr); }

 private:
  std::string name_;
  std::shared_ptr<pc::HeadlessTally> tally_;
};

// Text on standard output that is all there is to do: 0 once it is out, else 1 with one line that says why.
int WriteOut(const std::string& text, const char* what, Front& front) {
  // Taken by /dev/null at the start, which would swallow the text unheard.
  if (StandardOutputWasClosed()) {
    front.Problem(std::string("cannot write ") + what + ": " + std::strerror(EBADF));
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  front.Problem(std::string("cannot write ") + what + ": " + std::strerror(errno));
  return 1;
}

// A pipe whose reader has gone shows an error to poll at its writing end.
bool ReaderGone(int descriptor) {
  pollfd end{descriptor, POLLOUT, 0};
  return poll(&end, 1, 0) == 1 && (end.revents & POLLERR) != 0;
}

// A standard output or error closed on the run ended it as a request to quit does, every picture kept
// whole: it ends with 128 + SIGPIPE, as a program killed by the closed pipe would, saying so where it still
// can.
int EndOfOutput(CommandLineFront& front, int code) {
  std::fflush(stdout);
  if (!OutputClosed()) return code;
  if (ReaderGone(STDOUT_FILENO) && !ReaderGone(STDERR_FILENO)) {
    front.Problem("standard output was closed; ended as on a request to quit");
  }
  return kOutputClosedExitCode;
}

// The kernels built in and the one a run here takes, for --version.
std::string KernelLines() {
  std::string built;
  for (const toolkit::Kernel kernel : toolkit::CompiledKernels()) built += std::string(toolkit::KernelName(kernel)) + " ";
  return "kernels built in: " + built + "portable\nkernel of a run here: " + toolkit::KernelName(toolkit::ChosenKernel()) +
         "\n";
}

}  // namespace

int RunCommandLine(const Program& program, int argc, char** argv) {
  CommandLineFront front(program.name);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = ParseSettings(arguments);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    front.Problem(*problem);
    return 2;
  }
  Settings& settings = std::get<Settings>(parsed);
  if (settings.help) return WriteOut(UsageText(program), "the help", front);
  if (settings.version) {
    return WriteOut(std::string(program.name) + " " + PICTUREGEN_VERSION + "\n" + KernelLines(), "the version", front);
  }
  // A bad value in the environment is a bad setting as well.
  if (const auto problem = EnvironmentProblem()) {
    front.Problem(*problem);
    return EndOfOutput(front, 2);
  }
  return EndOfOutput(front, RunWithDataSetOptions(program, std::move(settings), front));
}

}  // namespace shell
