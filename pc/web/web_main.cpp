// The page's entry points: a run of one program with the settings from the page's address, and the page's
// buttons and its request to end, which come in between the program's turns.

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "landgen/run_loop.h"
#include "pc/host_clock.h"
#include "pc/machine.h"
#include "pc/web/page_bridge.h"
#include "pc/web/page_entry.h"
#include "pc/web/web_face.h"
#include "plasmagen/run_loop.h"
#include "scenegen/run_loop.h"
#include "shell/run_program.h"
#include "shell/settings.h"
#include "tilegen/run_loop.h"

namespace pc {

namespace {

constexpr ProgramInfo kPrograms[] = {
    {"landgen", 2, landgen::Main},
    {"scenegen", 3, scenegen::Main},
    {"plasmagen", 3, plasmagen::Main},
    {"tilegen", 3, tilegen::Main},
};

// The page's disk: the folder the programs' current directory stands for, in the module's memory.
constexpr const char* kPictureFolder = "/pictures";

WebFace* running = nullptr;

void Problem(const std::string& text) { page_problem(text.data(), text.size()); }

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
  const ProgramInfo* program = nullptr;
  for (const ProgramInfo& candidate : kPrograms) {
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
  // As on the command line, the clock is read once here, so that the page can show the seed in use.
  config.fixedClock = settings.seed ? *settings.seed : HostTimeOfDay();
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
  running = webFace;
  page_run_started(program->name.data(), program->name.size(), seed);
  const RunEnd end = RunOnMachine(machine, program->entry);
  running = nullptr;
  if (machine.scriptEnd() != ScriptEnd::kNone) {
    Problem(std::string(name) + ": the button script ran out " +
            (machine.scriptEnd() == ScriptEnd::kWaiting ? "while the program waited for a button it would never get"
                                                        : "and its last state keeps no picture") +
            "; ended as on a request to quit");
  }
  return end.code;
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
