#include "shell/data_set_run.h"

#include <cerrno>
#include <cstring>

#include "pc/dos/host_clock.h"
#include "pc/dos/picture_encoder.h"
#include "pc/text/quoted_text.h"
#include "shell/kept_output.h"
#include "shell/screenshot.h"
#include "shell/verify.h"

namespace shell {

namespace {

using pc::Quoted;

bool EndsInTar(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".tar";
}

// -o FILE: one picture, in the format its name says unless --format says; the file must be fit before
// anything is drawn. The line that says why not, else none.
std::optional<std::string> TakeOutputFile(Settings& settings) {
  const std::string& path = *settings.output;
  if (!settings.formatGiven) {
    if (EndsInTar(path)) {
      settings.tar = true;
      settings.format = pc::PictureFormat::kPng;
    } else if (const auto format = pc::FormatOfName(path); format && pc::CanEncode(*format)) {
      settings.format = *format;
    } else {
      return "--output " + Quoted(path) +
             ": its extension names no format this build writes (bmp, png, pam, ppm, tar); give --format";
    }
  }
  if (settings.count && *settings.count > 1) {
    return "--output " + Quoted(path) + " takes one picture, not the " + std::to_string(*settings.count) +
           " of --count (--output - takes them all)";
  }
  // The run ends with the picture it keeps.
  settings.count = 1;
  const ScreenshotTarget target = CheckScreenshotPath(path);
  if (!target.problem.empty()) return "cannot write " + Quoted(path) + ": " + target.problem;
  settings.output = target.path;
  return std::nullopt;
}

}  // namespace

int RunWithDataSetOptions(const Program& program, Settings settings, Front& front) {
  if (settings.verify) return VerifyManifest(*settings.verify, settings, front);
  if (settings.tar && !settings.output) {
    front.Problem("--format tar makes a stream: give --output - (or --output FILE.tar)");
    return 2;
  }
  if (!settings.output && !settings.manifest) return RunProgram(program, std::move(settings), front);
  if (settings.output && *settings.output != "-") {
    if (const auto problem = TakeOutputFile(settings)) {
      front.Problem(*problem);
      return 2;
    }
  }
  // The manifest tells the seed, so it is chosen here, as the run would choose it.
  if (!settings.seed) settings.seed = pc::HostTimeOfDay();
  KeptOutputPlan plan;
  plan.output = settings.output;
  plan.tar = settings.tar;
  plan.manifest = settings.manifest;
  plan.facts.program = std::string(program.name);
  plan.facts.seed = *settings.seed;
  plan.facts.buttons = !settings.buttonsText.empty() ? settings.buttonsText
                       : settings.count            ? CountScript(program, *settings.count)
                                                   : "0";
  plan.facts.scale = settings.scale;
  plan.facts.format = std::string(pc::FormatName(settings.format));
  plan.facts.version = PICTUREGEN_VERSION;
  std::string problem;
  const auto output = KeptOutput::Open(plan, &problem);
  if (!output) {
    front.Problem("cannot add to the manifest " + Quoted(*settings.manifest) + ": " + problem);
    return 2;
  }
  settings.sink = output;
  int code = RunProgram(program, std::move(settings), front);
  // A reader that went is the closed pipe's own ending, told by the caller.
  if (const int error = output->End(); error != 0 && error != EPIPE) {
    front.Problem(std::string("cannot finish the output: ") + std::strerror(error));
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace shell
