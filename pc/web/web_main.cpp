// The page's entry points: a run of one program with the settings from the page's address, and the page's
// buttons and its request to end, which come in between the program's turns.

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "landgen/run_loop.h"
#include "pc/machine.h"
#include "pc/web/page_bridge.h"
#include "pc/web/page_entry.h"
#include "pc/web/web_face.h"
#include "plasmagen/run_loop.h"
#include "scenegen/run_loop.h"
#include "shell/settings.h"
#include "tilegen/run_loop.h"

namespace pc {

namespace {

struct WebProgram {
  std::string_view name;
  // The button word that stands for a person's request to end.
  uint16_t quitButtons;
  int (*entry)();
};

constexpr WebProgram kPrograms[] = {
    {"landgen", 2, landgen::Main},
    {"scenegen", 3, scenegen::Main},
    {"plasmagen", 3, plasmagen::Main},
    {"tilegen", 3, tilegen::Main},
};

// The page's disk: the folder the programs' current directory stands for, in the module's memory.
constexpr const char* kPictureFolder = "/pictures";

WebFace* running = nullptr;

void Problem(const std::string& text) { page_problem(text.data(), text.size()); }

// The time of day as the DOS clock answers it, packed as a seed: the same seed the program would draw.
uint32_t ClockNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto hundredths =
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
                            1000 / 10);
  const auto cx = static_cast<uint32_t>(local.tm_hour) << 8 | static_cast<uint32_t>(local.tm_min);
  const auto dx = static_cast<uint32_t>(local.tm_sec) << 8 | hundredths;
  return dx << 16 | cx;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

}  // namespace pc

extern "C" {

EMSCRIPTEN_KEEPALIVE int picturegen_run(const char* programName, const char* settingsLines) {
  using namespace pc;
  const std::string_view name(programName);
  const WebProgram* program = nullptr;
  for (const WebProgram& candidate : kPrograms) {
    if (candidate.name == name) program = &candidate;
  }
  if (!program) {
    Problem("no program called " + std::string(name));
    return 2;
  }
  if (running) {
    Problem(std::string(name) + ": another program is still running");
    return 2;
  }
  auto parsed = ParseSettings(Lines(settingsLines));
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    Problem(std::string(name) + ": " + *problem);
    return 2;
  }
  Settings& settings = std::get<Settings>(parsed);

  MachineConfig config;
  config.fixedClock = settings.seed ? *settings.seed : ClockNow();
  config.buttons = std::move(settings.buttons);
  config.quitButtons = program->quitButtons;
  config.consoleOutput = [](std::string_view text) { page_console(text.data(), text.size()); };
  // The module's C library starts with a mask that leaves no permission at all; a process's usual one instead,
  // so that the files the emulated DOS makes can be read back.
  umask(022);
  mkdir(kPictureFolder, 0777);
  config.currentDirectory = kPictureFolder;
  const uint32_t seed = *config.fixedClock;

  auto face = std::make_unique<WebFace>(settings.rowsPerSecond);
  WebFace* webFace = face.get();
  Machine machine(std::move(config), std::move(face));
  MachineScope scope(machine);
  running = webFace;
  page_run_started(program->name.data(), program->name.size(), seed);
  const int code = RunEntry(program->entry);
  machine.face().ProgramEnded();
  running = nullptr;
  return code;
}

EMSCRIPTEN_KEEPALIVE void picturegen_press(int source, int button) {
  if (pc::running) pc::running->buttons().Press(source, static_cast<uint16_t>(button));
}

EMSCRIPTEN_KEEPALIVE void picturegen_release(int source) {
  if (pc::running) pc::running->buttons().Release(source);
}

EMSCRIPTEN_KEEPALIVE void picturegen_release_all(uint32_t sources) {
  if (pc::running) pc::running->buttons().ReleaseAll(sources);
}

EMSCRIPTEN_KEEPALIVE void picturegen_quit() {
  if (pc::running) pc::running->AskQuit();
}

}  // extern "C"
