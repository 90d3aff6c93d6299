#include "library/library_front.h"
#include "library/run_arguments.h"
#include "library/scratch_folder.h"
#include "shell/options.h"
#include "shell/programs.h"

namespace library {

namespace {

shell::Settings CheckedSettings(const std::vector<std::string>& arguments) {
  auto parsed = shell::ParseSettings(std::vector<std::string_view>(arguments.begin(), arguments.end()));
  if (const auto* problem = std::get_if<std::string>(&parsed)) throw picturegen::BadRun(*problem);
  shell::Settings settings = std::move(std::get<shell::Settings>(parsed));
  // What the command line does instead of a run, and what only a window has, mean nothing here.
  if (settings.help || settings.version || settings.screenshot || !settings.headless) {
    throw picturegen::BadRun("a library run takes the settings of a headless run only");
  }
  return settings;
}

}  // namespace

void CheckArguments(const std::vector<std::string>& arguments) { (void)CheckedSettings(arguments); }

picturegen::RunResult RunWithArguments(const std::string& programName, const std::vector<std::string>& arguments,
                                       bool fileBytes, PictureSink& sink) {
  const shell::Program* program = shell::FindProgram(programName);
  if (!program) throw picturegen::BadRun("no program called " + programName);
  shell::Settings settings = CheckedSettings(arguments);

  std::optional<ScratchFolder> scratch;
  if (!settings.pictures) {
    std::string error;
    scratch.emplace(&error);
    if (scratch->path().empty()) throw std::runtime_error(error);
    settings.pictures = scratch->path();
  }
  // The fine pictures reach the front, which computes them for the sink and writes their files itself.
  const int32_t scale = settings.scale;
  settings.scale = 1;
  LibraryFront front({*settings.pictures, scratch.has_value(), fileBytes, scale}, sink);

  // Each run owns everything it reads and writes, so runs on several threads go at once.
  picturegen::RunResult result;
  result.exitCode = shell::RunProgram(*program, std::move(settings), front);
  if (front.sinkError()) std::rethrow_exception(front.sinkError());
  // A folder unfit for the pictures is refused before anything is drawn, as a bad setting is.
  if (result.exitCode == 2) throw picturegen::BadRun(front.problems().empty() ? "the run was refused" : front.problems().front());
  if (front.failed() > 0 && result.exitCode == 0) result.exitCode = 1;
  result.seed = front.seed();
  result.problems = std::move(front.problems());
  return result;
}

}  // namespace library
