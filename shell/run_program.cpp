#include "shell/run_program.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "pc/headless/headless_face.h"
#include "pc/host_clock.h"
#include "pc/machine.h"
#include "pc/quoted_text.h"
#include "pc/window/window_face.h"
#include "shell/help_text.h"
#include "shell/screenshot.h"
#include "shell/settings.h"

namespace pc {

namespace {

std::atomic<Machine*> signalTarget = nullptr;
std::atomic<bool> quitPending = false;

// Ctrl+C, a kill and the terminal closing: each asks for the program's own ending.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnQuitSignal(int);
extern "C" void OnQuitSignal(int) {
  // Every repeat asks again instead of killing: a hard end would leave a picture in progress half written.
  quitPending = true;
  if (Machine* machine = signalTarget.load()) machine->RequestQuit();
}

// The pictures' folder must take them before anything is drawn.
bool CanKeepPictures(const std::string& folder, std::string* reason) {
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) {
    *reason = "no such folder";
    return false;
  }
  if (!std::filesystem::is_directory(status)) {
    *reason = "not a folder";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

RunEnd RunOnMachine(Machine& machine, int (*entry)()) {
  MachineScope scope(machine);
  RunEnd end;
  try {
    end.code = entry();
  } catch (const ProgramTerminated& terminated) {
    end.terminated = true;
    end.code = terminated.code;
  }
  std::fflush(stdout);
  // The pictures closed last may still be on their way to the disk and their names.
  machine.WaitForFiles();
  if (!end.terminated) machine.face().ProgramEnded();
  return end;
}

int RunProgram(int argc, char** argv, const ProgramInfo& program) {
  // First of all, so that no quit request can kill the process or be lost: one that comes before the machine
  // exists is handed to it once it does.
  for (const int signal : kQuitSignals) std::signal(signal, OnQuitSignal);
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
  // A folder asked for by name must take the pictures. The current one is checked by each save as it comes,
  // which reports a refusal and goes on, as on a disk that is read-only or full.
  if (std::string reason; settings.pictures && !CanKeepPictures(*settings.pictures, &reason)) {
    std::fprintf(stderr, "%s: cannot keep pictures in %s: %s\n", name.c_str(), Quoted(*settings.pictures).c_str(),
                 reason.c_str());
    return 2;
  }
  // The screenshot's path must be fit before anything is drawn, so a bad one costs nothing.
  std::optional<ScreenshotTarget> screenshot;
  if (settings.screenshot) {
    screenshot = CheckScreenshotPath(*settings.screenshot);
    if (!screenshot->problem.empty()) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(),
                   Quoted(*settings.screenshot).c_str(), screenshot->problem.c_str());
      return 2;
    }
  }

  // Without --seed the host's clock is read once here and answered with, so the seed in use is known and the
  // window can tell it: any picture seen can be made again with --seed.
  const uint32_t seed = settings.seed ? *settings.seed : HostTimeOfDay();
  std::unique_ptr<Face> face;
  if (settings.headless) {
    face = MakeHeadlessFace({name, settings.verbose, isatty(STDERR_FILENO) == 1});
    // A batch without a script is one of "0": it ends once a picture has been drawn and nothing kept.
    if (!settings.buttons) settings.buttons = ButtonScript({{0, 1}});
  } else {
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
  config.currentDirectory = settings.pictures.value_or(".");
  Machine machine(std::move(config), std::move(face));
  signalTarget = &machine;
  if (quitPending) machine.RequestQuit();

  const RunEnd end = RunOnMachine(machine, program.entry);
  int code = end.code;
  if (machine.scriptEnd() != ScriptEnd::kNone) {
    std::fprintf(stderr, "%s: the button script ran out %s; ended as on a request to quit\n", name.c_str(),
                 machine.scriptEnd() == ScriptEnd::kWaiting ? "while the program waited for a button it would never get"
                                                            : "and its last state keeps no picture");
  }

  // The run's pictures are all safe by now: a screenshot that fails costs only itself, and the exit code.
  if (!end.terminated && screenshot) {
    std::string error;
    if (!WriteScreenshot(screenshot->path, machine.video().memory.data(), &error)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(),
                   Quoted(*settings.screenshot).c_str(), error.c_str());
      code = 1;
    }
  }
  // The handlers stay to the process's end, so that a request while the machine goes away cannot kill it
  // with another exit code; they no longer reach the machine.
  signalTarget = nullptr;
  return code;
}

}  // namespace pc
