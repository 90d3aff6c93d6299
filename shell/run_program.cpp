#include "shell/run_program.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "pc/dos/host_clock.h"
#include "pc/dos/disk_trouble.h"
#include "pc/dos/host_file.h"
#include "pc/run_entry.h"
#include "pc/text/quoted_text.h"
#include "shell/fine_pictures.h"
#include "shell/run_summary.h"
#include "shell/screenshot.h"

namespace shell {

namespace {

using pc::Quoted;

std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// The pictures' folder must take them before anything is drawn; the reason when it cannot. A file is really
// created there, and dropped: a folder that only looks writable (/proc to root) is found out now.
std::optional<std::string> PictureFolderProblem(const std::string& folder) {
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) return "no such folder";
  if (!std::filesystem::is_directory(status)) return "not a folder";
  if (const int reason = pc::TryCreatingIn(folder); reason != 0) return pc::FolderRefusal(reason, folder);
  return std::nullopt;
}

// The longest name the template can make for this program's pictures, within the 255 bytes of a file name:
// the widest seed and number, the widest suffix a taken name can send it to (a 64-bit count has no more
// digits), the fine picture's "@16x" with --scale, and the extension.
std::optional<std::string> NameProblem(const Program& program, const pc::NameTemplate& names, int32_t scale) {
  const std::string longest = names.Expand([&](std::string_view field) {
    if (field == "program") return std::string(program.name);
    if (field == "name") return std::string(program.filePrefix.size() + program.fileLetters, 'x');
    return std::string(20, '9');
  });
  const std::size_t suffix = std::string_view("-18446744073709551615").size();
  const std::size_t fine = scale > 1 ? ("@" + std::to_string(scale) + "x").size() : 0;
  if (longest.size() + suffix + fine + std::string_view(".PNG").size() <= 255) return std::nullopt;
  return "--name " + Quoted(names.text()) + " makes names longer than the 255 bytes of a file name";
}

// A folder asked for by name must take the pictures, and the screenshot's path must be fit, before anything is
// drawn, so that a bad one costs nothing. The current folder is checked by each save as it comes, which
// reports a refusal and goes on, as on a disk that is read-only or full.
bool CheckPaths(const Program& program, const Settings& settings, Front& front,
                std::optional<ScreenshotTarget>* screenshot) {
  if (settings.names) {
    if (const auto problem = NameProblem(program, *settings.names, settings.scale)) {
      front.Problem(*problem);
      return false;
    }
  }
  if (settings.pictures) {
    if (const auto problem = PictureFolderProblem(*settings.pictures)) {
      front.Problem("cannot keep pictures in " + Quoted(*settings.pictures) + ": " + *problem);
      return false;
    }
  }
  if (settings.screenshot) {
    *screenshot = CheckScreenshotPath(*settings.screenshot);
    if (!(*screenshot)->problem.empty()) {
      front.Problem("cannot write the screenshot " + Quoted(*settings.screenshot) + ": " + (*screenshot)->problem);
      return false;
    }
  }
  // What a kill left on a file system without unnamed files goes before anything new is written.
  pc::RemoveAbandonedTemporaries(settings.pictures.value_or("."));
  if (*screenshot) pc::RemoveAbandonedTemporaries(FolderOf((*screenshot)->path));
  return true;
}

// Without --seed the host's clock is read once here and answered with, so the seed in use is known and can be
// told: any picture seen can be made again with --seed.
uint32_t ChooseSeed(const Settings& settings) { return settings.seed ? *settings.seed : pc::HostTimeOfDay(); }

pc::MachineConfig MachineFor(const Program& program, Settings& settings, uint32_t seed, Front& front) {
  pc::MachineConfig config;
  config.adapter.granularityKiB = settings.granularityKiB;
  config.fixedClock = seed;
  // A count without a script is kept by the program's own script for it, which ends where the count does.
  if (settings.count && !settings.buttons) {
    settings.buttons = pc::ButtonScript::Parse(CountScript(program, *settings.count), nullptr);
  }
  // A batch without a script is one of "0": it ends once a picture has been drawn and nothing kept.
  if (settings.headless && !settings.buttons) settings.buttons = pc::ButtonScript({{0, 1}});
  config.buttons = std::move(settings.buttons);
  config.quitButtons = program.quitButtons;
  config.keepCount = settings.count;
  // A window goes on, as a person sees the line and the title; a batch must not go on failing.
  config.endAtFailedSave = settings.headless && !settings.keepGoing;
  config.errorPrefix = std::string(program.name) + ": ";
  config.currentDirectory = settings.pictures.value_or(".");
  config.pictureOutput.format = settings.format;
  config.pictureOutput.names = settings.names;
  config.pictureOutput.values = {{"program", std::string(program.name)}, {"seed", std::to_string(seed)}};
  front.Configure(config);
  return config;
}

void ReportScriptEnd(const pc::Machine& machine, Front& front) {
  if (machine.scriptEnd() == pc::ScriptEnd::kNone) return;
  front.Note(std::string("the button script ran out ") +
                (machine.scriptEnd() == pc::ScriptEnd::kWaiting
                     ? "while the program waited for a button it would never get"
                     : "and its last state keeps no picture") +
                "; ended as on a request to quit");
}

// The run's pictures are all safe by now: a screenshot that fails costs only itself, and the exit code.
bool WriteScreenshotAtEnd(const ScreenshotTarget& target, const std::string& asked, const pc::Machine& machine,
                          Front& front) {
  std::string error, written;
  if (WriteScreenshot(target, machine.video().memory.data(), &written, &error)) {
    if (written != target.path) {
      front.Problem("the screenshot " + Quoted(asked) + " would replace a picture; it is " +
                    Quoted(std::filesystem::path(written).filename().string()) + " instead");
    }
    return true;
  }
  front.Problem("cannot write the screenshot " + Quoted(asked) + ": " + error);
  return false;
}

}  // namespace

int RunProgram(const Program& program, Settings settings, Front& front) {
  std::optional<ScreenshotTarget> screenshot;
  if (!CheckPaths(program, settings, front, &screenshot)) return 2;
  const uint32_t seed = ChooseSeed(settings);
  std::string reason;
  std::unique_ptr<pc::Face> face = front.MakeFace(program, settings, seed, &reason);
  if (!face) {
    front.Problem(reason);
    return 2;
  }
  pc::Machine machine(MachineFor(program, settings, seed, front), std::move(face));
  FinePictures finePictures(program, settings, seed, front, machine);
  front.Started(machine, seed);
  const auto started = std::chrono::steady_clock::now();
  const pc::RunEnd end = pc::RunOnMachine(machine, program.entry);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  front.Ended();
  ReportScriptEnd(machine, front);
  int code = end.code;
  if (!end.terminated && screenshot && !WriteScreenshotAtEnd(*screenshot, *settings.screenshot, machine, front)) {
    code = 1;
  }
  // Every picture kept is safe by now; the ones that are not were each named on a line of their own.
  if ((machine.failedSaves() > 0 || finePictures.failed() > 0) && code == 0) code = 1;
  if (settings.headless) {
    const RunSummary summary{machine.keptFiles(), machine.failedSaves(), settings.count, took.count(),
                             machine.endedByFailedSave(), static_cast<uint64_t>(finePictures.failed())};
    // Every run that lost a file ends with the line, as a verbose one does.
    front.Summary(SummaryLine(summary), settings.verbose || summary.failed > 0 || summary.fineFailed > 0);
  }
  return code;
}

}  // namespace shell
