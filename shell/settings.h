#pragma once
// The command line of every program: settings of the emulated PC only, never of the program's behaviour.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/dos/picture_output.h"
#include "pc/mouse/button_script.h"
#include "pc/text/name_template.h"
#include "shell/seed_spans.h"

namespace shell {

inline constexpr uint32_t kDefaultRowsPerSecond = 160;  // a full screen in three seconds

struct Settings {
  bool headless = false;
  std::optional<uint32_t> seed;
  // --seeds or --seed-list: the same run for each of these seeds in turn; empty for a run of one seed.
  SeedSpans seeds;
  std::optional<pc::ButtonScript> buttons;
  // Keep this many pictures and end; without a script, the program's own script for it steers.
  std::optional<uint32_t> count;
  std::optional<std::string> screenshot;
  // The host folder that is the emulated PC's current folder, where the pictures go; the current one when
  // not given.
  std::optional<std::string> pictures;
  // How the pictures are kept: BMP or PNG, under the program's names or those of a template.
  pc::PictureFormat format = pc::PictureFormat::kBmp;
  bool formatGiven = false;
  // --format tar: the pictures as PNG, each with its facts, in a tar stream (with --output only).
  bool tar = false;
  // Instead of files in the folder: "-" sends every kept picture to standard output, a path the one kept
  // picture to that file.
  std::optional<std::string> output;
  // A line for every picture kept is added to this file.
  std::optional<std::string> manifest;
  // The manifest whose pictures are to be made again and checked, instead of a run.
  std::optional<std::string> verify;
  // The script as written, for the manifest.
  std::string buttonsText;
  // Told of every kept picture, or taking them instead of the folder: set by the way in, from the above.
  std::shared_ptr<pc::KeptPictureSink> sink;
  std::optional<pc::NameTemplate> names;
  bool verbose = false;
  // No adapter line on standard output, no status line on standard error.
  bool quiet = false;
  // Not an option's: the run sets it when it keeps the one picture of a run that asked for none, to say where.
  bool tellSaved = false;
  // Headless, a picture that cannot be saved does not end the run.
  bool keepGoing = false;
  uint16_t granularityKiB = 64;
  uint32_t rowsPerSecond = kDefaultRowsPerSecond;
  // Every picture kept is also written this many times finer, as PNG beside it; 1 writes nothing more.
  int32_t scale = 1;
  bool help = false;
  bool version = false;
};

// Which rows of the option table a list of arguments may use: all of them on a command line; in the page's
// address only those marked for it, the others being the command line's alone.
enum class OptionsTaken { kCommandLine, kAddress };

// The settings, or one line that says what is wrong.
std::variant<Settings, std::string> ParseSettings(const std::vector<std::string_view>& arguments,
                                                  OptionsTaken taken = OptionsTaken::kCommandLine);

}  // namespace shell
