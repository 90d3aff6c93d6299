/*
 * Puts together two texts about a program: plain --help text and a manual page in roff. Both draw
 * on the fixed paragraphs below, the program's own help entries, and the option and environment
 * tables, and they differ mainly in layout. The plain text is broken into lines here, by Filled,
 * at a fixed width. The page's prose is escaped by Roff or RoffLine and left for the roff
 * formatter to fill. No state is kept between calls, as the result is built up in a local string
 * and returned.
 */
#include "shell/help_text.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "shell/environment.h"
#include "shell/options.h"
#include "shell/programs.h"

namespace shell {

namespace {

// This paragraph and those below hold no newline, and both outputs rely on that: Filled breaks
// only at blanks and would count a newline as part of a word, and RoffLine guards only the first
// character of its text.
constexpr std::string_view kAbout =
    "It runs on a small emulated PC, in a window or headless. It starts by printing the adapter's window "
    "granularity (Vesa Mode 640x400:64 KB Gran.) and shows its pictures in the 640x480 true-colour mode. A picture "
    "is a pure function of the random seed and the buttons: the same --seed and --buttons make the same files.";

// The 4 is kDefaultScreenScale of shell/fine_pictures.cpp written out by hand, so a change there
// has to be repeated here.
constexpr std::string_view kKeys =
    "In the window, keys stand in for the buttons while held: L or 1 left, R or 2 right, M or 3 middle. Q, Escape "
    "or closing the window end the program as its end buttons do; F11 or Alt+Enter switches to fullscreen and "
    "back. S writes the picture on the screen finer (--scale K, or 4) as a PNG beside the pictures, changing "
    "nothing the program does: named after the kept picture when that is the one on the screen (landgen's "
    "finished landscape), else from the program, the seed and the picture's number; S again on the same picture "
    "writes nothing new. The title shows the seed "
    "in use and the last picture saved or deleted.";

constexpr std::string_view kScript =
    "A button script answers the polls in turn: comma-separated STATE or STATE*COUNT, with 1 left, 2 right and 4 "
    "middle added together (0..65535), and groups (SCRIPT) or (SCRIPT)*COUNT, which may nest and are counted out "
    "as they are answered, so that any count costs nothing; a headless run with neither a script nor --count "
    "keeps one picture, as --count 1 does, and says where on standard error. Once it is used up, its last state is answered again, and as soon as that state can keep nothing more (a whole "
    "screen drawn under it with nothing saved, or the program waiting for a button it can never get) the run "
    "ends through the program's own ending, with one line on standard error. A last state that saves a picture "
    "every time is a batch without end, ended by Ctrl+C or a signal.";

// What --count does beside a script, after the program's own script for it.
constexpr std::string_view kCount =
    "With --buttons, the script steers and the count ends the run once that many pictures are kept (a file the "
    "program deletes again does not count); a script used up before then ends it as above, with exit code 1 and the "
    "summary line (3 of 10 pictures saved), as a batch that kept fewer than it was asked for. --seeds A-B or "
    "--seed-list FILE runs the same script or count for each seed in turn, each seed's pictures those of its run "
    "alone; the status line and the summary count them all, and Ctrl+C or a failed save ends the whole range.";

constexpr std::string_view kFailures =
    "Headless, the first picture that cannot be saved (a full disk, a folder that refuses it) ends the run through "
    "the program's own ending, after one line that names it and with every picture kept before it safe; "
    "--keep-going goes on instead, as a window does, whose title then says so. Either way the exit code is 1. On "
    "a terminal a status line shows the pictures drawn and saved (with --count: kept of the count, the pace and "
    "the time left) and gives way to one summary line at the end (1000 pictures saved in 1.2 s), which --verbose "
    "and a failed save or a count not reached show anywhere; --quiet shows neither the status line nor the "
    "summary of a run that went well, nor the adapter line on standard output.";

// Opens with "They", so it has to follow the sentence about the program's own files, as it does in
// both texts.
constexpr std::string_view kWhere =
    "They go to the folder of --pictures, by default the current folder. A file is never overwritten: when a "
    "name is taken, the picture goes to the first free name with a numeric suffix before the extension (-2, -3 "
    "and so on). With --format png they are .PNG files with the same pixels; with --name they are named from the "
    "template, e.g. --name 'plasma-{seed}-{n:05}' makes plasma-42-00001.BMP, plasma-42-00002.BMP and so on, and the "
    "pictures themselves stay the same; a template that ends in the format's extension (x-{n}.png) gets no "
    "second one. Over a range of seeds {seed} keeps the seeds' names apart; without it a name that an earlier "
    "seed took gets a suffix. Either way a picture gets its name once it is whole, also landgen's "
    "landscape, which is then not seen while it is drawn.";

// Plain prose, tied to no constant: an exit code that changes elsewhere has to be changed here by
// hand.
constexpr std::string_view kExitCodes =
    "0 on every normal end, also after Ctrl+C, SIGTERM or SIGHUP, closing the window, a used-up script or a "
    "count reached; 1 when a picture could not be saved, when a script ran out before --count was reached, when "
    "the screenshot cannot be written at the end, or when --help or --version cannot write its text; 2 for a bad setting, an option or an environment "
    "variable (one line on standard error, before anything is drawn), a picture folder that does not exist or "
    "cannot be written, or no display for the window; 141 when standard output or error was closed on the run (a "
    "pipe whose reader went), which then ended as on Ctrl+C, every picture it kept whole.";

// The programs take options only.
constexpr std::string_view kOptionsEnd = "ends the options; nothing may follow it";

// One short of the usual 80 columns. Filled counts bytes against it, so a character of several
// bytes would count as several columns.
constexpr std::size_t kHelpWidth = 79;

// Fills words into lines of at most kHelpWidth columns, each started by indent, the first by lead.
std::string Filled(std::string_view text, std::string_view lead, std::size_t indent) {
  // The first word follows lead with no blank put between, so lead brings its own gap. Empty text
  // gives lead alone on its line.
  std::string out(lead), line;
  std::size_t column = lead.size();
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // After the last word there is no blank to skip, and end + 1 would be one past the text: for
    // "c" end is 1 and the size 1, so min keeps the cut at 1.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Two blanks in a row give an empty word here, so a run of blanks comes out as one.
    if (word.empty()) continue;
    // The 1 is the blank before the word. At column 70 a word of 8 still fits (70 + 1 + 8 = 79)
    // and one of 9 starts a new line. The first word of a line is never moved, so one wider than
    // the line runs over instead of leaving an empty line.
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

// Serves the --help text alone, where Filled may break it at any blank; ManualPage builds its own
// synopsis, with fonts.
std::string Synopsis() {
  std::string text;
  for (const Option& option : Options()) {
    text.append(text.empty() ? "[" : " [").append(OptionWithValue(option)).append("]");
  }
  return text;
}

// Text as roff reads it: backslashes and hyphens escaped, no line taken for a request.
std::string Roff(std::string_view text) {
  // One pass, character by character, so that the backslashes put in by an escape are not escaped
  // again.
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
  // A line that starts with a dot or an apostrophe is a request to roff and would vanish from the
  // page; the zero-width \& before it makes it text. Looking after the escaping is sound, as Roff
  // never adds or removes either character.
  return (line.starts_with('.') || line.starts_with('\'') ? "\\&" : "") + line + "\n";
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because toupper is undefined for a negative char other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Capitalised(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// The button script that --count N stands for in this program.
std::string CountParagraph(const Program& program) {
  const std::string name(program.name), script(program.countScript);
  // The program's script may hold "(N-1)" literally; only then does the reader need the note that
  // explains it. The example after it is worked out by CountScript for 3, so it follows the script
  // when that changes.
  const bool lessOne = script.find("(N-1)") != std::string::npos;
  return "--count N keeps N pictures as the script " + script + " does, its fastest way" +
         (lessOne ? " ((N-1) standing for one less, its item left out for 1)" : "") + ": " + name +
         " --count 3 is " + name + " --buttons '" + CountScript(program, 3) + "'.";
}

}  // namespace

std::string UsageText(const Program& program) {
  const ProgramHelp* help = &program.help;
  const std::string name(program.name);
  auto section = [](std::string_view heading, std::initializer_list<std::string_view> paragraphs) {
    std::string text = "\n" + std::string(heading) + ":\n";
    for (const std::string_view paragraph : paragraphs) text += Filled(paragraph, "  ", 2);
    return text;
  };
  // The indent equals the lead's width, "usage: " being 7 and the blank after the name 1, so
  // further lines start under the first option: column 17 for a name of 9 letters.
  std::string text = Filled(Synopsis(), "usage: " + name + " ", 8 + name.size());
  text += "\n" + Filled(std::string(help->summary) + ".", name + " ", 0) + Filled(kAbout, "", 0);
  text += section("Buttons", {help->buttons, kKeys});
  text += "\nOptions:\n";
  for (const Option& option : Options()) {
    std::string lead = "  " + OptionWithValue(option);
    // At least two blanks part an option from its help. A lead of 10 is padded to 24, while one of
    // 23 grows to 25, which shifts only the first line of the help, as the further ones start at
    // 24.
    lead.resize(std::max<std::size_t>(lead.size() + 2, 24), ' ');
    text += Filled(option.help, lead, 24);
  }
  // Two blanks, the two hyphens and 20 blanks make the same 24 columns as the options above.
  text += Filled(kOptionsEnd, "  --" + std::string(20, ' '), 24);
  const std::string polls = "It polls the buttons " + std::string(help->polls);
  const std::string count = CountParagraph(program);
  text += section("Batches", {polls, kScript, count, kCount, kFailures});
  // The joined string is a temporary that the list only views; it lives until the call to section
  // ends, which is long enough.
  text += section("Files", {FileNamePattern(program) + " " + std::string(help->files), kWhere});
  text += "\nEnvironment:\n";
  for (const EnvironmentVariable& variable : EnvironmentVariables()) {
    // Hides the program's name inside the loop, and counts the two blanks of indent. With the two
    // blanks wanted before the help, a variable's name of up to 20 letters shares the line.
    const std::string name = "  " + std::string(variable.name);
    // A name too long for the column stands on a line of its own.
    text += name.size() + 2 <= 24 ? Filled(variable.help, name + std::string(24 - name.size(), ' '), 24)
                                  : name + "\n" + Filled(variable.help, std::string(24, ' '), 24);
  }
  text += section("Exit codes", {kExitCodes});
  text += "\nExample:\n  " + name + " " + std::string(help->example) + "\n";
  text += Filled(help->exampleDoes, "  ", 2);
  return text;
}

std::string ManualPage(const Program& program, std::string_view version, std::string_view date) {
  const ProgramHelp* help = &program.help;
  const std::string name(program.name);
  std::string page = ".TH " + Upper(name) + " 6 \"" + std::string(date) + "\" \"picturegen " + std::string(version) +
                     "\" \"Games\"\n";
  // The "name \- summary" form on one line is what the tools that index manual pages for whatis
  // and apropos read, so it stays unbroken and the summary gets no full stop here.
  page += ".SH NAME\n" + name + " \\- " + Roff(help->summary) + "\n";
  page += ".SH SYNOPSIS\n.B " + name + "\n";
  for (const Option& option : Options()) {
    // Each option is a line of the source, which roff joins with blanks when it fills. The
    // brackets around the choice are needed, as + binds tighter than ?:.
    page += "[\\fB" + Roff(option.name) + "\\fR" + (option.value.empty() ? "" : " \\fI" + Roff(option.value) + "\\fR") +
            "]\n";
  }
  // With no .PP between them, the bold name, the summary and the general text run on as one
  // paragraph.
  page += ".SH DESCRIPTION\n.B " + name + "\n" + RoffLine(std::string(help->summary) + ".") + RoffLine(kAbout);
  page += ".SH BUTTONS\n" + RoffLine(help->buttons) + ".PP\n" + RoffLine(kKeys);
  page += ".SH OPTIONS\n";
  for (const Option& option : Options()) {
    // .TP takes exactly the next line as the tag and sets what follows indented, so name and value
    // must stay on one line and the help must start on another.
    page += ".TP\n\\fB" + Roff(option.name) + "\\fR" + (option.value.empty() ? "" : " \\fI" + Roff(option.value) + "\\fR") +
            "\n" + RoffLine(option.help);
  }
  page += ".TP\n\\fB\\-\\-\\fR\n" + RoffLine(kOptionsEnd);
  // The script for --count and the paragraph on what it does beside a script share one paragraph
  // here, while --help keeps them apart.
  page += ".SH BATCHES\n" + RoffLine(std::string("It polls the buttons ") + std::string(help->polls)) + ".PP\n" +
          RoffLine(kScript) + ".PP\n" + RoffLine(CountParagraph(program)) + RoffLine(kCount) + ".PP\n" +
          RoffLine(kFailures);
  page += ".SH FILES\n" + RoffLine(FileNamePattern(program) + " " + std::string(help->files)) + RoffLine(kWhere);
  page += ".SH ENVIRONMENT\n";
  for (const EnvironmentVariable& variable : EnvironmentVariables()) {
    page += ".TP\n\\fB" + Roff(variable.name) + "\\fR\n" + RoffLine(variable.help);
  }
  page += ".SH EXIT STATUS\n" + RoffLine(kExitCodes);
  // .nf keeps the command on its own line as written, and .RS indents it; both are undone, the
  // inner one first, before the explanation. That starts a sentence here, hence the capital, which
  // --help leaves out.
  page += ".SH EXAMPLE\n.nf\n.RS\n" + RoffLine(name + " " + std::string(help->example)) + ".RE\n.fi\n" +
          RoffLine(Capitalised(help->exampleDoes));
  page += ".SH SEE ALSO\n";
  std::string others;
  for (const Program& other : Programs()) {
    if (other.name == program.name) continue;
    // .BR sets its arguments in bold and roman by turns without a blank between, giving name(6).
    // The comma is added only when another entry follows, and ends up against the closing bracket.
    others += (others.empty() ? "" : ",\n") + std::string(".BR ") + std::string(other.name) + " (6)";
  }
  return page + others + "\n";
}

}  // namespace shell
