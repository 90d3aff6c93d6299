#include "shell/run_program.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include "pc/host_clock.h"
#include "pc/machine.h"
#include "pc/window/window_face.h"
#include "shell/help_text.h"
#include "shell/screenshot.h"
#include "shell/settings.h"

namespace pc {

namespace {

std::atomic<Machine*> signalTarget = nullptr;

// Ctrl+C, a kill and the terminal closing: each asks for the program's own ending.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnQuitSignal(int);
extern "C" void OnQuitSignal(int) {
  // Every repeat asks again instead of killing: a hard end would leave a picture in progress half written.
  if (Machine* machine = signalTarget.load()) machine->RequestQuit();
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& program) {
  const std::string name(program.name);
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = ParseSettings(arguments);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), problem->c_str());
    return 2;
  }
  Settings& settings = std::get<Settings>(parsed);
  if (settings.help) {
    std::fputs(UsageText(name).c_str(), stdout);
    return 0;
  }
  if (settings.version) {
    std::printf("%s %s\n", name.c_str(), PICTUREGEN_VERSION);
    return 0;
  }
  // The screenshot's path must be fit before anything is drawn, so a bad one costs nothing.
  std::optional<ScreenshotTarget> screenshot;
  if (settings.screenshot) {
    screenshot = CheckScreenshotPath(*settings.screenshot);
    if (!screenshot->problem.empty()) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(), settings.screenshot->c_str(),
                   screenshot->problem.c_str());
      return 2;
    }
  }

  // Without --seed the host's clock is read once here and answered with, so the seed in use is known and the
  // window can tell it: any picture seen can be made again with --seed.
  const uint32_t seed = settings.seed ? *settings.seed : HostTimeOfDay();
  std::unique_ptr<Face> face;
  if (!settings.headless) {
    std::string reason;
    face = MakeWindowFace({name, settings.rowsPerSecond, seed}, &reason);
    if (!face) {
      std::fprintf(stderr, "%s: cannot open a window (%s); run it with --headless to draw without one\n",
                   name.c_str(), reason.c_str());
      return 2;
    }
  }

  MachineConfig config;
  config.adapter.granularityKiB = settings.granularityKiB;
  config.fixedClock = seed;
  config.buttons = std::move(settings.buttons);
  config.quitButtons = program.quitButtons;
  Machine machine(std::move(config), std::move(face));
  MachineScope scope(machine);

  signalTarget = &machine;
  for (const int signal : kQuitSignals) std::signal(signal, OnQuitSignal);
  bool terminated = false;
  int code = 0;
  try {
    code = program.entry();
  } catch (const ProgramTerminated& end) {
    terminated = true;
    code = end.code;
  }
  std::fflush(stdout);
  if (!terminated) machine.face().ProgramEnded();

  // The run's pictures are all closed by now: a screenshot that fails costs only itself, and the exit code.
  if (!terminated && screenshot) {
    std::string error;
    if (!WriteScreenshot(screenshot->path, machine.video().memory.data(), &error)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(), settings.screenshot->c_str(),
                   error.c_str());
      code = 1;
    }
  }
  // Only now: a quit signal during the screenshot must not cut it short.
  for (const int signal : kQuitSignals) std::signal(signal, SIG_DFL);
  signalTarget = nullptr;
  return code;
}

}  // namespace pc
