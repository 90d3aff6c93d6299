#include "shell/run_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pc/machine.h"
#include "pc/window/window_face.h"
#include "shell/settings.h"

namespace pc {

namespace {

std::atomic<Machine*> signalTarget = nullptr;

// Ctrl+C, a kill and the terminal closing: each asks for the program's own ending.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnQuitSignal(int) {
  // Every repeat asks again instead of killing: a hard end would leave a picture in progress half written.
  if (Machine* machine = signalTarget.load()) machine->RequestQuit();
}

// The screenshot must be writable before anything is drawn, so a bad path costs nothing. It is written
// beside its name and renamed, so the folder is what must take it.
bool CanWrite(const std::string& path, std::string* reason) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  if (fs::is_directory(file, error)) {
    *reason = "is a folder";
    return false;
  }
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::is_directory(folder, error)) {
    *reason = "no such folder";
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool WriteScreenshot(const std::string& path, const std::array<uint8_t, 54>& header, const uint8_t* frame,
                     std::string* error) {
  // Written beside the target and renamed over it once complete, so a failure leaves any earlier file whole.
  std::string partial = path + ".partial-XXXXXX";
  const int descriptor = mkstemp(partial.data());
  if (descriptor >= 0) {
    const mode_t mask = umask(0);  // mkstemp's owner-only mode would not be what fopen gives
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
  }
  std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
  if (!file) {
    *error = std::strerror(errno);
    if (descriptor >= 0) {
      close(descriptor);
      std::remove(partial.c_str());
    }
    return false;
  }
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  for (int y = 479; y >= 0 && ok; --y) {
    const uint8_t* row = frame + static_cast<std::ptrdiff_t>(y) * 1920;
    ok = std::fwrite(row, 1, 1920, file) == 1920;
  }
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(partial.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    *error = std::strerror(errno);
    std::remove(partial.c_str());
  }
  return ok;
}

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
  if (settings.screenshot) {
    std::string reason;
    if (!CanWrite(*settings.screenshot, &reason)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(), settings.screenshot->c_str(),
                   reason.c_str());
      return 2;
    }
  }

  std::unique_ptr<Face> face;
  if (!settings.headless) {
    std::string reason;
    face = MakeWindowFace({name, settings.rowsPerSecond}, &reason);
    if (!face) {
      std::fprintf(stderr, "%s: cannot open a window (%s); run it with --headless to draw without one\n",
                   name.c_str(), reason.c_str());
      return 2;
    }
  }

  MachineConfig config;
  config.adapter.granularityKiB = settings.granularityKiB;
  config.fixedClock = settings.seed;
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

  if (!terminated && settings.screenshot) {
    std::string error;
    if (!WriteScreenshot(*settings.screenshot, program.screenshotHeader, machine.video().memory.data(), &error)) {
      std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name.c_str(), settings.screenshot->c_str(),
                   error.c_str());
    }
  }
  // Only now: a quit signal during the screenshot must not cut it short.
  for (const int signal : kQuitSignals) std::signal(signal, SIG_DFL);
  signalTarget = nullptr;
  return code;
}

}  // namespace pc
