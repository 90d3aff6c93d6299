#include "shell/run_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
#include "shell/seed_spans.h"
#include "toolkit/run.h"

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
SeedSpans ChooseSeeds(const Settings& settings) {
  if (!settings.seeds.empty()) return settings.seeds;
  const uint32_t seed = settings.seed ? *settings.seed : pc::HostTimeOfDay();
  return {{seed, seed}};
}

// The script every seed's run starts from afresh: the one given, or the program's own for the count.
std::optional<pc::ButtonScript> ScriptFor(const Program& program, const Settings& settings) {
  if (settings.count && !settings.buttons) return pc::ButtonScript::Parse(CountScript(program, *settings.count), nullptr);
  return settings.buttons;
}

pc::MachineConfig MachineFor(const Program& program, const Settings& settings,
                             const std::optional<pc::ButtonScript>& script, uint32_t seed, Front& front) {
  pc::MachineConfig config;
  config.adapter.granularityKiB = settings.granularityKiB;
  config.fixedClock = seed;
  config.buttons = script;
  config.quitButtons = program.quitButtons;
  config.keepCount = settings.count;
  // A window goes on, as a person sees the line and the title; a batch must not go on failing.
  config.endAtFailedSave = settings.headless && !settings.keepGoing;
  config.errorPrefix = std::string(program.name) + ": ";
  config.currentDirectory = settings.pictures.value_or(".");
  config.pictureOutput.format = settings.format;
  config.pictureOutput.names = settings.names;
  config.pictureOutput.values = {{"program", std::string(program.name)}, {"seed", std::to_string(seed)}};
  config.pictureOutput.text = {{"Software", std::string(program.name) + " " + PICTUREGEN_VERSION},
                               {"program", std::string(program.name)},
                               {"seed", std::to_string(seed)}};
  config.pictureOutput.sink = settings.sink;
  // Standard output carries the pictures: every line of the program's goes beside the host's.
  if (settings.output == "-") {
    config.consoleOutput = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
  }
  if (settings.quiet) config.consoleOutput = [](std::string_view) {};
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

// What one seed's run left, for the summary and the exit code of the whole run.
struct SeedRun {
  int code = 0;
  uint64_t kept = 0, failed = 0, fineFailed = 0;
  bool endedByFailedSave = false;
  bool shortOfCount = false;  // kept fewer than --count asked for, with no person asking it to end
  bool endsTheRange = false;  // a person's request, a failed save or the terminate service ended it
  bool ran = true;            // false: there was no face to run it with
};

// A person asked to end it (Ctrl+C, a signal, a closed pipe, the window closed), as opposed to the count, the
// script or a failed save, which end a run the same way.
bool PersonEnded(const pc::Machine& machine) {
  return machine.QuitRequested() && !machine.countReached() && machine.scriptEnd() == pc::ScriptEnd::kNone &&
         !machine.endedByFailedSave();
}

// One seed's run on a machine of its own, exactly as a run of that seed alone; the screenshot at the end of the
// last one, or of the one that ends the range.
SeedRun RunSeed(const Program& program, const Settings& settings, const std::optional<pc::ButtonScript>& script,
                uint32_t seed, bool last, const std::optional<ScreenshotTarget>& screenshot, Front& front) {
  SeedRun run;
  std::string reason;
  std::unique_ptr<pc::Face> face = front.MakeFace(program, settings, seed, &reason);
  if (!face) {
    front.Problem(reason);
    return {.code = 2, .endsTheRange = true, .ran = false};
  }
  pc::Machine machine(MachineFor(program, settings, script, seed, front), std::move(face));
  // Everything the program reads and writes, its own for the run, on this thread.
  toolkit::Run programRun;
  const toolkit::RunScope runScope(programRun);
  FinePictures finePictures(program, settings, seed, front, machine, programRun.fineOutput);
  front.Started(machine, seed);
  const pc::RunEnd end = pc::RunOnMachine(machine, program.entry);
  front.Ended();
  ReportScriptEnd(machine, front);
  run.code = end.code;
  run.kept = machine.keptFiles();
  run.failed = machine.failedSaves();
  run.fineFailed = static_cast<uint64_t>(finePictures.failed());
  run.endedByFailedSave = machine.endedByFailedSave();
  run.endsTheRange = end.terminated || PersonEnded(machine) || machine.endedByFailedSave();
  if (!end.terminated && screenshot && (last || run.endsTheRange) &&
      !WriteScreenshotAtEnd(*screenshot, *settings.screenshot, machine, front)) {
    run.code = 1;
  }
  // Every picture kept is safe by now; the ones that are not were each named on a line of their own.
  if ((run.failed > 0 || finePictures.failed() > 0) && run.code == 0) run.code = 1;
  // A script or count that kept fewer than asked for is a batch that did not do its work.
  run.shortOfCount = settings.count && run.kept < *settings.count && !PersonEnded(machine);
  if (run.shortOfCount && run.code == 0) run.code = 1;
  return run;
}

}  // namespace

int RunProgram(const Program& program, Settings settings, Front& front) {
  std::optional<ScreenshotTarget> screenshot;
  if (!CheckPaths(program, settings, front, &screenshot)) return 2;
  // A first run without a script or a count keeps a picture, and says where, rather than none.
  if (settings.headless && !settings.buttons && !settings.count) {
    settings.count = 1;
    settings.tellSaved = !settings.quiet;
  }
  const SeedSpans seeds = ChooseSeeds(settings);
  const uint64_t seedCount = SeedCount(seeds);
  const std::optional<pc::ButtonScript> script = ScriptFor(program, settings);
  int code = 0;
  uint64_t done = 0;
  bool anyRan = false;
  RunSummary summary;
  if (settings.count) summary.count = *settings.count * seedCount;
  bool shortOfCount = false;
  const auto started = std::chrono::steady_clock::now();
  ForEachSeed(seeds, [&](uint32_t seed) {
    const SeedRun run = RunSeed(program, settings, script, seed, ++done == seedCount, screenshot, front);
    if (code == 0) code = run.code;
    anyRan = anyRan || run.ran;
    summary.saved += run.kept;
    summary.failed += run.failed;
    summary.fineFailed += run.fineFailed;
    summary.endedByFailedSave = summary.endedByFailedSave || run.endedByFailedSave;
    shortOfCount = shortOfCount || run.shortOfCount;
    return !run.endsTheRange;
  });
  if (!anyRan) return code;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  summary.seconds = took.count();
  const bool must = settings.verbose || summary.failed > 0 || summary.fineFailed > 0 || shortOfCount;
  // A run that says where its one picture went has said it all, unless it failed.
  if ((settings.headless && !settings.tellSaved && !settings.quiet) || must) {
    front.Summary(SummaryLine(summary), must);
  }
  return code;
}

}  // namespace shell
