/*
 * Reads a command line into Settings through one table of option rows. ParseSettings splits an
 * argument into name and value, finds the row with FindOption and passes the value to that row's
 * take function, which checks and stores it or returns the line that says what is wrong. The first
 * problem ends the reading, so the caller gets either settings or one message. The take functions
 * run in the order of the arguments and do not look at what other options have set, so rules
 * between options are not checked here.
 */
#include "shell/options.h"

#include <cctype>
#include <set>

#include "pc/dos/picture_encoder.h"
#include "shell/screenshot.h"

#include "pc/text/number_parse.h"
#include "toolkit/fine_wavetable.h"
#include "pc/text/quoted_text.h"

namespace shell {

namespace {

using pc::Quoted;

// Used both as the parser's limit and in the message, so that the two cannot drift apart.
constexpr uint32_t kMostRowsPerSecond = 10'000'000;
// The fields of --name; the host fills in n and name itself.
constexpr pc::TemplateField kNameFields[] = {{"program", false}, {"seed", true}, pc::kNumberField,
                                             pc::kProgramNameField};


// As in the other take functions, an empty result means the value was stored, and a string is the
// finished message for the user.
std::optional<std::string> TakeSeed(Settings& settings, std::string_view text) {
  const auto seed = pc::ParseUnsigned(text, UINT32_MAX);
  if (!seed) return "--seed takes a whole number from 0 to 4294967295, not " + Quoted(text);
  settings.seed = static_cast<uint32_t>(*seed);
  return std::nullopt;
}

// The script's text is kept beside its parsed form, and only once the parse has succeeded.
std::optional<std::string> TakeButtons(Settings& settings, std::string_view text) {
  std::string error;
  settings.buttons = pc::ButtonScript::Parse(text, &error);
  if (!settings.buttons) return "--buttons: " + error;
  settings.buttonsText = std::string(text);
  return std::nullopt;
}

// The parser is given an upper limit only, so 0 is refused here; the test for no result has to
// come first, before the value is read.
std::optional<std::string> TakeCount(Settings& settings, std::string_view text) {
  const auto count = pc::ParseUnsigned(text, UINT32_MAX);
  if (!count || *count == 0) return "--count takes a number of pictures from 1 to 4294967295, not " + Quoted(text);
  settings.count = static_cast<uint32_t>(*count);
  return std::nullopt;
}

std::optional<std::string> TakeGranularity(Settings& settings, std::string_view text) {
  // 0 too: an adapter can report it, and the programs then keep their bank step.
  const auto granularity = pc::ParseUnsigned(text, 65535);
  if (!granularity) return "--granularity takes a window granularity in KiB from 0 to 65535, not " + Quoted(text);
  // The limit of 65535 is also the most that 16 bits hold, so this cast loses nothing.
  settings.granularityKiB = static_cast<uint16_t>(*granularity);
  return std::nullopt;
}

std::optional<std::string> TakeRowsPerSecond(Settings& settings, std::string_view text) {
  const auto rows = pc::ParseUnsigned(text, kMostRowsPerSecond);
  if (!rows) {
    return "--rows-per-second takes a whole number from 0 (full speed) to " + std::to_string(kMostRowsPerSecond) +
           ", not " + Quoted(text);
  }
  settings.rowsPerSecond = static_cast<uint32_t>(*rows);
  return std::nullopt;
}

// In any case: "PNG" is png.
std::optional<std::string> TakeFormat(Settings& settings, std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be;
  // hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool tar = lower == "tar";
  // Tar is no picture format of its own: it selects PNG and sets a flag beside it, so "TAR" gives
  // kPng with tar true. Other names go to FormatNamed as they were written.
  const auto format = tar ? std::optional(pc::PictureFormat::kPng) : pc::FormatNamed(text);
  if (!format) return "--format takes bmp, png, pam, ppm or tar, not " + Quoted(text);
  // Tar has become PNG by this point, so a build that cannot encode PNG refuses tar here as well.
  if (!pc::CanEncode(*format)) {
    return "--format " + std::string(text) + " is not available here: this build keeps its pictures as BMP";
  }
  settings.format = *format;
  settings.tar = tar;
  // The format alone cannot tell an explicit "--format bmp" from the default, so the choice itself
  // is recorded too.
  settings.formatGiven = true;
  return std::nullopt;
}

std::optional<std::string> TakeName(Settings& settings, std::string_view text) {
  auto parsed = pc::NameTemplate::Parse(text, kNameFields);
  if (auto* problem = std::get_if<std::string>(&parsed)) return "--name: " + *problem;
  // The pictures stay in the --pictures folder, one file each, under names that any shell can pass on.
  if (text.find('/') != std::string_view::npos) {
    return "--name makes file names, not paths: " + Quoted(text) +
           " has a '/' (--pictures DIR chooses the folder)";
  }
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters, which would refuse names with UTF-8 letters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return "--name " + Quoted(text) + " has a control character, which no file name should have";
    }
  }
  pc::NameTemplate names = std::get<pc::NameTemplate>(std::move(parsed));
  // A trial expansion with "x" for the fields shows how the names begin: ".{n}" gives ".x" and is
  // refused, while "{n}.a" gives "x.a" and passes. Only a dot from the template's own text is
  // found this way.
  if (names.Expand([](std::string_view) { return std::string("x"); }).starts_with('.')) {
    return "--name " + Quoted(text) + " makes hidden files (its names start with '.')";
  }
  settings.names = std::move(names);
  return std::nullopt;
}

// The screenshot is written when the run ends, so a PNG name that this build cannot serve is
// refused now, before any picture is made.
std::optional<std::string> TakeScreenshot(Settings& settings, std::string_view text) {
  if (!pc::kPngAvailable && NamesPng(text)) {
    return "--screenshot " + Quoted(text) + ": this build writes BMP only (a name that does not end in .png)";
  }
  settings.screenshot = std::string(text);
  return std::nullopt;
}

std::optional<std::string> TakeScale(Settings& settings, std::string_view text) {
  const auto scale = pc::ParseUnsigned(text, toolkit::kMaxFineScale);
  if (!scale || *scale < toolkit::kMinFineScale) {
    return "--scale takes a whole number from " + std::to_string(toolkit::kMinFineScale) + " to " +
           std::to_string(toolkit::kMaxFineScale) + ", not " + Quoted(text);
  }
  // A scale of 1 writes nothing more, so it is accepted even in a build without PNG.
  if (*scale > 1 && !pc::kPngAvailable) return "--scale writes PNG files, which this build cannot make";
  settings.scale = static_cast<int32_t>(*scale);
  return std::nullopt;
}

// The columns follow the order of Option's fields. An empty value name makes the row a flag, whose
// take function gets an empty text. A row whose value is a path needs its path kind filled in, or
// a forgotten value followed by a short option such as "-o" would be taken as the path. The
// lambdas capture nothing, which lets them convert to the plain function pointers that the table
// holds.
constexpr Option kOptions[] = {
    {"--headless", "", "", "no window: the screen lives in memory and nothing waits", "", false,
     [](Settings& s, std::string_view) -> std::optional<std::string> { s.headless = true; return {}; }},
    {"--seed", "", "N",
     "seed the random generator with N (0..4294967295); without it the seed comes from the clock and the window's "
     "title shows it",
     "", true, TakeSeed},
    {"--buttons", "", "SCRIPT",
     "the mouse answers each button poll with the next state of SCRIPT, in the window as well (see the batches "
     "below)",
     "", true, TakeButtons},
    {"--count", "", "N",
     "keep N pictures (1..4294967295), then end as the end buttons do: the program's fastest way, or as --buttons "
     "steers (see the batches below)",
     "", true, TakeCount},
    {"--pictures", "", "DIR",
     "keep the pictures in the folder DIR, the emulated PC's current folder (default: the current folder)",
     "a folder name", false,
     [](Settings& s, std::string_view text) -> std::optional<std::string> { s.pictures = std::string(text); return {}; }},
    {"--screenshot", "", "FILE",
     "on a normal end, write the last true-colour screen to FILE, as a PNG when FILE ends in .png, else as a BMP "
     "(a relative FILE is in the current folder, not in that of --pictures); a FILE named like a picture never "
     "replaces one, and takes the first free suffix instead",
     "a file name", false, TakeScreenshot},
    {"--format", "", "FORMAT",
     "keep the pictures as bmp (the default: the programs' own files), png (the same pixels, compressed), pam or "
     "ppm (netpbm's), in any case; the extension follows the format. With --output, also tar: a tar stream of "
     "NAME.png and NAME.json (its manifest line) for each picture, the same bytes for the same run",
     "", false, TakeFormat},
    {"--output", "-o", "FILE",
     "(or -o FILE) instead of files in the folder: - sends every kept picture to standard output, one after the other in "
     "the --format (a pam or ppm stream that netpbm and ffmpeg read, a png stream, or a tar stream), and the "
     "program's lines to standard error; a FILE takes the one picture kept (1 unless --count or --buttons say "
     "otherwise), in the format of its extension unless --format says",
     "a file name", false,
     [](Settings& s, std::string_view text) -> std::optional<std::string> { s.output = std::string(text); return {}; }},
    {"--manifest", "", "FILE",
     "add a line to FILE (JSON Lines) for every picture as it is kept: its name, program, seed, number, button "
     "script, scale, format, bytes, SHA-256 and the program's version",
     "a file name", false,
     [](Settings& s, std::string_view text) -> std::optional<std::string> {
       s.manifest = std::string(text);
       // The empty braces make an empty optional, which means no problem; they are not an empty
       // message.
       return {};
     }},
    {"--verify", "", "FILE",
     "instead of a run: make every picture of the manifest FILE again in memory and report each that differs, "
     "is missing or cannot be made; with --pictures DIR, the files there must match too. Exit code 0 only when "
     "all match",
     "a file name", false,
     [](Settings& s, std::string_view text) -> std::optional<std::string> { s.verify = std::string(text); return {}; }},
    {"--name", "", "TEMPLATE",
     "name the pictures from TEMPLATE, made of text and the fields {program}, {seed}, {n} (the picture's number "
     "in this run, from 1; {n:05} pads it to five digits) and {name} (the program's own name for it); the "
     "extension follows --format (default: {name})",
     "", false, TakeName},
    {"--granularity", "", "G", "the adapter's window granularity in KiB, 0..65535 (default 64)", "", false,
     TakeGranularity},
    {"--rows-per-second", "", "N",
     "drawing pace in the window (default 160, a picture in three seconds; 0: full speed)", "", true,
     TakeRowsPerSecond},
    {"--scale", "", "K",
     "also write every picture kept K times finer (1..16; 1 writes nothing more) as a PNG beside it, named after "
     "it as kept (MEGABCDE.BMP at 4 gives MEGABCDE@4x.png; with --name, after its name); tilegen the tile alone, "
     "64 K texels square. What the program does, its pictures and their names stay the same. In the window, S "
     "writes the picture on the screen at this scale, or 4",
     "", false, TakeScale},
    {"--verbose", "", "",
     "headless: one line on standard error for every picture saved or deleted, and a summary at the end", "",
     false,
     [](Settings& s, std::string_view) -> std::optional<std::string> { s.verbose = true; return {}; }},
    {"--keep-going", "", "",
     "headless: go on after a picture that could not be saved, which otherwise ends the run (exit code 1 either "
     "way; a window always goes on)",
     "", false, [](Settings& s, std::string_view) -> std::optional<std::string> { s.keepGoing = true; return {}; }},
    {"--help", "-h", "", "this text", "", false,
     [](Settings& s, std::string_view) -> std::optional<std::string> { s.help = true; return {}; }},
    {"--version", "", "", "the version", "", false,
     [](Settings& s, std::string_view) -> std::optional<std::string> { s.version = true; return {}; }},
};

}  // namespace

// The span, like the pointers FindOption returns, refers to the constant table and stays valid as
// long as the program runs.
std::span<const Option> Options() { return kOptions; }

// Names must match in full; shortened forms such as "--see" find nothing. Empty aliases are
// skipped, or an empty name would match the first row that has no alias.
const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

// A flag comes back as its name alone, without a trailing space.
std::string OptionWithValue(const Option& option) {
  std::string text(option.name);
  if (!option.value.empty()) text.append(" ").append(option.value);
  return text;
}

// The arguments must begin after the program's own name, since a word that is no option is
// refused. Values may follow as "--seed 7" or "--seed=7"; an alias takes its value only as a
// separate argument.
std::variant<Settings, std::string> ParseSettings(const std::vector<std::string_view>& arguments) {
  Settings settings;
  std::set<std::string_view> given;  // a value option given twice leaves it open which one was meant
  bool optionsEnded = false;  // by "--": what follows is no option, and the programs take nothing else
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view written = arguments[i];
    // An empty argument ends here too, as it does not start with '-'. Once "--" has been read,
    // whatever follows is refused, a second "--" included; a "--" at the very end is accepted.
    if (optionsEnded || !written.starts_with('-') || written == "-") {
      return "unexpected argument " + Quoted(written) + ": the programs take options only (see --help)";
    }
    if (written == "--") {
      optionsEnded = true;
      continue;
    }
    // Kept optional so that "--seed=" (a value, but empty) differs from "--seed" (no value yet, so
    // the next argument is tried).
    std::optional<std::string_view> inlineValue;
    // The split is at the first '=', so "--name=a=b" gives the name "--name" and the value "a=b".
    // The value is cut out before the name is shortened, because both come from the same view.
    // "-o=x" is not split and so ends as an unknown option.
    if (const auto equals = written.find('='); written.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = written.substr(equals + 1);
      written = written.substr(0, equals);
    }
    const Option* option = FindOption(written);
    if (!option) return "unknown option " + Quoted(arguments[i]) + " (see --help)";
    // The row's long name goes into the messages, so a problem with "-o" is reported under
    // "--output".
    const std::string name(option->name);
    // Flags may be repeated, since setting one again changes nothing. "--headless=" is refused
    // even with nothing after the sign.
    if (option->value.empty()) {
      if (inlineValue) return name + " takes no value";
      if (auto problem = option->take(settings, {})) return *problem;
      continue;
    }
    // Keyed by the row's name rather than by what was typed, so "-o a --output b" counts as given
    // twice.
    if (!given.insert(option->name).second) return name + " is given more than once";
    std::optional<std::string_view> text = inlineValue;
    // Advancing i consumes the value, so the loop does not read it again as an option.
    if (!text && i + 1 < arguments.size()) text = arguments[++i];
    // Missing and empty values end alike, so the take functions of options with a value can count
    // on some text.
    if (!text || text->empty()) return name + " needs a value";
    // The value is missing and the next option was taken for it; only the = form can say such a name is meant.
    if (!inlineValue && text->starts_with("--")) return name + " needs a value, not the option " + Quoted(*text);
    // "-" alone is no option: it names standard output.
    if (!inlineValue && !option->pathKind.empty() && text->starts_with('-') && *text != "-") {
      // The advice uses the long name because the '=' form is recognised only after two dashes:
      // "-o -x" is refused and the user is pointed to "--output=" instead. Values that are no
      // paths skip this check, so "--seed -5" reaches TakeSeed and gets its message about the
      // range.
      return name + " needs " + std::string(option->pathKind) + ", not the option " + Quoted(*text) + " (write " +
             name + "=" + Quoted(*text) + " if that is the name)";
    }
    if (auto problem = option->take(settings, *text)) return *problem;
  }
  return settings;
}

}  // namespace shell
