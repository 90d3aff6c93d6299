#include "shell/help_text.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace pc {

namespace {

constexpr ProgramHelp kPrograms[] = {
    {"landgen", "draws sunset landscapes with nine ridges, two discs in the sky and dark water that can mirror them",
     "Right alone: end, once every button is up. Left, middle, or left and right together: the next landscape; "
     "there is no going back to earlier parameters. A button pressed while a landscape is drawn interrupts it and "
     "deletes its file; the button read after that decides what follows.",
     "after every row while drawing, then after a finished or interrupted landscape until a button is down, and "
     "at the end until all buttons are up.",
     "Every landscape as PIC2xxxx.BMP (four capital letters; 640x480, 921654 bytes), written row by row while it "
     "is drawn, from the bottom up. An interrupted landscape's file is deleted again.",
     "--headless --seed 42 --buttons '0*480,2,0'",
     "draws one landscape, keeps it as PIC2xxxx.BMP and ends: no button for its 480 rows, the right button, then "
     "all buttons up."},
    {"scenegen", "draws a view across a plain under a textured sky, with a band of mountains",
     "Left: the next scene. Right: keep the scene as a file, then the next. Middle: back to the previous "
     "parameters, from which the next set is drawn. Left and right together: end.",
     "after every row; a button down ends the scene there and is acted on at once. A finished scene is followed "
     "by the next without waiting.",
     "Picxxxxx.BMP (five capital letters; 640x480, 921654 bytes) on the right button. The saved scene is drawn "
     "anew for the file, so its sky differs from the one on screen.",
     "--headless --seed 42 --buttons '2*10,3'",
     "saves ten scenes as Picxxxxx.BMP and ends: the right button seen after the first row of each, then left and "
     "right together."},
    {"plasmagen", "fills the screen with interference patterns of folded waves",
     "Left: the next picture. Right: keep the picture as a file, then the next. Middle: back to the previous "
     "parameters, from which the next set is drawn. Left and right together: end.",
     "before every row, acted on after it. A finished picture is followed by the next without waiting.",
     "MEGxxxxx.BMP (five capital letters; 640x480, 921654 bytes) on the right button: the whole picture, even when "
     "only its first rows were on screen.",
     "--headless --seed 42 --buttons '2*10,3'",
     "saves ten pictures as MEGxxxxx.BMP and ends: the right button seen at the first row of each, then left and "
     "right together."},
    {"tilegen", "makes seamless 64x64 tiles, shown as a floor receding into darkness and as a wall",
     "Left: the next tile. Right: keep the tile as a file, then the next. Middle: back to the previous "
     "parameters, from which the next tile is made. Left and right together: end. Other combinations act as left.",
     "only after a tile is drawn, until a button is down; never while drawing. A button still down from the last "
     "tile counts at once.",
     "smaxxxxx.BMP (five capital letters; 64x64, 12342 bytes) on the right button: the tile itself, which repeats "
     "without a seam.",
     "--headless --seed 42 --buttons '2*3,3'", "saves three tiles as smaxxxxx.BMP and ends."},
};

struct OptionHelp {
  std::string_view name;
  std::string_view value;  // empty for a flag
  std::string_view text;
};

constexpr OptionHelp kOptions[] = {
    {"--headless", "", "no window: the screen lives in memory and nothing waits"},
    {"--seed", "N",
     "seed the random generator with N (0..4294967295); without it the seed comes from the clock and the window's "
     "title shows it"},
    {"--buttons", "SCRIPT",
     "the mouse answers each button poll with the next state of SCRIPT, in the window as well (see the batches below)"},
    {"--pictures", "DIR",
     "keep the pictures in the folder DIR, the emulated PC's current folder (default: the current folder)"},
    {"--screenshot", "FILE",
     "on a normal end, write the last true-colour screen to FILE as a BMP (a relative FILE is in the current "
     "folder, not in that of --pictures)"},
    {"--granularity", "G", "the adapter's window granularity in KiB, 0..65535 (default 64)"},
    {"--rows-per-second", "N", "drawing pace in the window (default 160, a picture in three seconds; 0: full speed)"},
    {"--verbose", "", "headless: one line on standard error for every picture saved or deleted"},
    {"--help", "", "this text"},
    {"--version", "", "the version"},
};

constexpr std::string_view kAbout =
    "It runs on a small emulated PC, in a window or headless. It starts by printing the adapter's window "
    "granularity (Vesa Mode 640x400:64 KB Gran.) and shows its pictures in the 640x480 true-colour mode. A picture "
    "is a pure function of the random seed and the buttons: the same --seed and --buttons make the same files.";

constexpr std::string_view kKeys =
    "In the window, keys stand in for the buttons while held: L or 1 left, R or 2 right, M or 3 middle. Q, Escape "
    "or closing the window end the program as its end buttons do; F11 or Alt+Enter switches to fullscreen and "
    "back. The title shows the seed in use and the last picture saved or deleted.";

constexpr std::string_view kScript =
    "A button script answers the polls in turn: comma-separated STATE or STATE*COUNT, with 1 left, 2 right and 4 "
    "middle added together (0..65535); a headless run without one runs the script 0. Once it is used up, its last "
    "state is answered again, and as soon as that state can keep nothing more (a whole screen drawn under it with "
    "nothing saved, or the program waiting for a button it can never get) the run ends through the program's own "
    "ending, with one line on standard error. A last state that saves a picture every time is a batch without "
    "end, ended by Ctrl+C or a signal.";

constexpr std::string_view kWhere =
    "They go to the folder of --pictures, by default the current folder. A file is never overwritten: when a "
    "name is taken, the picture goes to the first free name with a numeric suffix before .BMP (-2, -3 and so on).";

constexpr std::string_view kExitCodes =
    "0 on every normal end, also after Ctrl+C, SIGTERM or SIGHUP, closing the window, or a used-up script; 1 when "
    "the screenshot cannot be written at the end; 2 for a bad setting (one line on standard error, before anything "
    "is drawn), a picture folder that does not exist or cannot be written, or no display for the window.";

constexpr std::size_t kHelpWidth = 79;

// Fills words into lines of at most kHelpWidth columns, each started by indent, the first by lead.
std::string Filled(std::string_view text, std::string_view lead, std::size_t indent) {
  std::string out(lead), line;
  std::size_t column = lead.size();
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.empty()) continue;
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  return out + "\n";
}

// "--seed N": an option with its value's name.
std::string OptionWithValue(const OptionHelp& option) {
  std::string text(option.name);
  if (!option.value.empty()) text.append(" ").append(option.value);
  return text;
}

std::string Synopsis() {
  std::string text;
  for (const OptionHelp& option : kOptions) {
    text.append(text.empty() ? "[" : " [").append(OptionWithValue(option)).append("]");
  }
  return text;
}

// Text as roff reads it: backslashes and hyphens escaped, no line taken for a request.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string RoffLine(std::string_view text) {
  const std::string line = Roff(text);
  return (line.starts_with('.') || line.starts_with('\'') ? "\\&" : "") + line + "\n";
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Capitalised(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

const ProgramHelp* FindProgramHelp(std::string_view name) {
  for (const ProgramHelp& help : kPrograms) {
    if (help.name == name) return &help;
  }
  return nullptr;
}

std::string UsageText(std::string_view program) {
  const ProgramHelp* help = FindProgramHelp(program);
  if (!help) return "usage: " + std::string(program) + " " + Synopsis() + "\n";
  const std::string name(help->name);
  auto section = [](std::string_view heading, std::initializer_list<std::string_view> paragraphs) {
    std::string text = "\n" + std::string(heading) + ":\n";
    for (const std::string_view paragraph : paragraphs) text += Filled(paragraph, "  ", 2);
    return text;
  };
  std::string text = Filled(Synopsis(), "usage: " + name + " ", 8 + name.size());
  text += "\n" + Filled(std::string(help->summary) + ".", name + " ", 0) + Filled(kAbout, "", 0);
  text += section("Buttons", {help->buttons, kKeys});
  text += "\nOptions:\n";
  for (const OptionHelp& option : kOptions) {
    std::string lead = "  " + OptionWithValue(option);
    lead.resize(std::max<std::size_t>(lead.size() + 2, 24), ' ');
    text += Filled(option.text, lead, 24);
  }
  const std::string polls = "It polls the buttons " + std::string(help->polls);
  text += section("Batches", {polls, kScript});
  text += section("Files", {help->files, kWhere});
  text += section("Exit codes", {kExitCodes});
  text += "\nExample:\n  " + name + " " + std::string(help->example) + "\n";
  text += Filled(help->exampleDoes, "  ", 2);
  return text;
}

std::string ManualPage(std::string_view program, std::string_view version) {
  const ProgramHelp* help = FindProgramHelp(program);
  if (!help) return {};
  const std::string name(help->name);
  std::string page = ".TH " + Upper(name) + " 6 \"\" \"picturegen " + std::string(version) + "\" \"Games\"\n";
  page += ".SH NAME\n" + name + " \\- " + Roff(help->summary) + "\n";
  page += ".SH SYNOPSIS\n.B " + name + "\n";
  for (const OptionHelp& option : kOptions) {
    page += "[\\fB" + Roff(option.name) + "\\fR" + (option.value.empty() ? "" : " \\fI" + Roff(option.value) + "\\fR") +
            "]\n";
  }
  page += ".SH DESCRIPTION\n.B " + name + "\n" + RoffLine(std::string(help->summary) + ".") + RoffLine(kAbout);
  page += ".SH BUTTONS\n" + RoffLine(help->buttons) + ".PP\n" + RoffLine(kKeys);
  page += ".SH OPTIONS\n";
  for (const OptionHelp& option : kOptions) {
    page += ".TP\n\\fB" + Roff(option.name) + "\\fR" + (option.value.empty() ? "" : " \\fI" + Roff(option.value) + "\\fR") +
            "\n" + RoffLine(option.text);
  }
  page += ".SH BATCHES\n" + RoffLine(std::string("It polls the buttons ") + std::string(help->polls)) + ".PP\n" +
          RoffLine(kScript);
  page += ".SH FILES\n" + RoffLine(help->files) + RoffLine(kWhere);
  page += ".SH EXIT STATUS\n" + RoffLine(kExitCodes);
  page += ".SH EXAMPLE\n.nf\n.RS\n" + RoffLine(name + " " + std::string(help->example)) + ".RE\n.fi\n" +
          RoffLine(Capitalised(help->exampleDoes));
  page += ".SH SEE ALSO\n";
  std::string others;
  for (const ProgramHelp& other : kPrograms) {
    if (other.name == help->name) continue;
    others += (others.empty() ? "" : ",\n") + std::string(".BR ") + std::string(other.name) + " (6)";
  }
  return page + others + "\n";
}

}  // namespace pc
