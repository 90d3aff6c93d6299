/*
 * Holds one constant table of programs and answers questions about it: lookup by name, the button
 * script for a wanted count, the pattern of picture names, and whether a file name fits a row's
 * pattern. The table is fixed at compile time and nothing here changes it, so the functions share
 * no mutable state and may be called in any order. A row's script template becomes text in
 * CountScript, which the run then parses as a button script; a row's prefix and letter count serve
 * both for showing names and for recognising them.
 */
#include "shell/programs.h"

#include <algorithm>
#include <cctype>

#include "shell/program_headers.h"  // every program's program.h, made by the build from the rows below
#include "toolkit/buttons.h"

namespace shell {

namespace {

// The one list of the programs: the build, the scripts and the package's tests read the names from these rows
// (shell/program_list.cmake), so each row starts on a line of its own with its name.
constexpr Program kPrograms[] = {
    {"landgen", toolkit::kRightButton, landgen::Main, landgen::kPicturePrefix, landgen::kPictureLetters,
     "(0*480,1)*(N-1),0*480,2,0",
     {"draws sunset landscapes with nine ridges, two discs in the sky and dark water that can mirror them",
      "Right alone: end, once every button is up. Left, middle, or left and right together: the next landscape; "
      "there is no going back to earlier parameters. A button pressed while a landscape is drawn interrupts it and "
      "deletes its file; the button read after that decides what follows.",
      "after every row while drawing, then after a finished or interrupted landscape until a button is down, and "
      "at the end until all buttons are up.",
      "(four capital letters; 640x480, 921654 bytes): every landscape, written row by row while it is drawn, from "
      "the bottom up, that appears under its name once finished. An interrupted landscape's file is deleted again.",
      "--headless --seed 42 --count 1",
      "draws one landscape, keeps it as PIC2xxxx.BMP and ends, as the script 0*480,2,0 does: no button for its 480 "
      "rows, the right button, then all buttons up."}},
    {"scenegen", toolkit::kLeftAndRight, scenegen::Main, scenegen::kPicturePrefix, scenegen::kPictureLetters,
     "2*N,3",
     {"draws a view across a plain under a textured sky, with a band of mountains",
      "Left: the next scene. Right: keep the scene as a file, then the next. Middle: back to the previous "
      "parameters, from which the next set is drawn. Left and right together: end.",
      "after every row; a button down ends the scene there and is acted on at once. A finished scene is followed "
      "by the next without waiting.",
      "(five capital letters; 640x480, 921654 bytes) on the right button. The saved scene is drawn anew for the "
      "file, so its sky differs from the one on screen.",
      "--headless --seed 42 --count 10",
      "saves ten scenes as Picxxxxx.BMP and ends, as the script 2*10,3 does: the right button seen after the first "
      "row of each, then left and right together."}},
    {"plasmagen", toolkit::kLeftAndRight, plasmagen::Main, plasmagen::kPicturePrefix, plasmagen::kPictureLetters,
     "2*N,3",
     {"fills the screen with interference patterns of folded waves",
      "Left: the next picture. Right: keep the picture as a file, then the next. Middle: back to the previous "
      "parameters, from which the next set is drawn. Left and right together: end.",
      "before every row, acted on after it. A finished picture is followed by the next without waiting.",
      "(five capital letters; 640x480, 921654 bytes) on the right button: the whole picture, even when only its "
      "first rows were on screen.",
      "--headless --seed 42 --count 10",
      "saves ten pictures as MEGxxxxx.BMP and ends, as the script 2*10,3 does: the right button seen at the first "
      "row of each, then left and right together."}},
    {"tilegen", toolkit::kLeftAndRight, tilegen::Main, tilegen::kPicturePrefix, tilegen::kPictureLetters,
     "2*N,3",
     {"makes seamless 64x64 tiles, shown as a floor receding into darkness and as a wall",
      "Left: the next tile. Right: keep the tile as a file, then the next. Middle: back to the previous "
      "parameters, from which the next tile is made. Left and right together: end. Other combinations act as left.",
      "only after a tile is drawn, until a button is down; never while drawing. A button still down from the last "
      "tile counts at once.",
      "(five capital letters; 64x64, 12342 bytes) on the right button: the tile itself, which repeats without a "
      "seam.",
      "--headless --seed 42 --count 3", "saves three tiles as smaxxxxx.BMP and ends, as the script 2*3,3 does."}},
};

}  // namespace

// The span refers to the static table, so it and pointers to its rows stay valid for the whole
// process.
std::span<const Program> Programs() { return kPrograms; }

// The match is exact and case-sensitive, unlike IsPictureName. The result points into the table,
// so the caller must not free it.
const Program* FindProgram(std::string_view name) {
  for (const Program& program : kPrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

// Splits the template at its outer commas, puts the numbers into each item and joins what is left
// with commas. For landgen and 3, "(0*480,1)*(N-1),0*480,2,0" becomes "(0*480,1)*2,0*480,2,0"; for
// 1 the first item becomes "(0*480,1)*0" and is dropped, which leaves "0*480,2,0".
std::string CountScript(const Program& program, uint32_t count) {
  auto replaced = [](std::string text, std::string_view from, uint64_t value) {
    // Searching again from the start ends because the digits put in never contain the text
    // searched for.
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), std::to_string(value));
    return text;
  };
  std::string script;
  std::string_view rest = program.countScript;
  while (!rest.empty()) {
    // The next item of the script itself: up to a comma outside every group.
    std::size_t end = 0;
    // The depth keeps a group whole: the comma inside "(0*480,1)" is passed over at depth 1, and
    // the one after "(N-1)" ends the item at depth 0.
    for (int depth = 0; end < rest.size() && (depth > 0 || rest[end] != ','); ++end) {
      depth += rest[end] == '(' ? 1 : rest[end] == ')' ? -1 : 0;
    }
    // "(N-1)" must be replaced before "N": the other way round, 3 would turn it into "(3-1)",
    // which the first pattern no longer finds.
    const std::string item = replaced(replaced(std::string(rest.substr(0, end)), "(N-1)", count - 1ull), "N", count);
    // The last item has no comma after it, so the step is capped at what remains; removing more
    // than the view holds is undefined.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // Tested after the numbers are in, and with the star: "2*10" and a plain "0", which is all
    // buttons up, both stay.
    if (item.ends_with("*0")) continue;
    script += (script.empty() ? "" : ",") + item;
  }
  return script;
}

std::string FileNamePattern(const Program& program) {
  return std::string(program.filePrefix) + std::string(static_cast<std::size_t>(program.fileLetters), 'x') + ".BMP";
}

// Peels the name from its end: extension, then numeric suffix, then prefix and letters.
// "PicVHUSX-2.BMP" becomes "PICVHUSX-2", then "PICVHUSX", and the letters left after "PIC" are
// "VHUSX".
bool IsPictureName(std::string_view name) {
  // In any case: on a stick's file system "picvhusx.bmp" is the picture "PicVHUSX.BMP".
  std::string upper(name);
  // The lambda takes unsigned char because toupper is undefined for negative values other than
  // EOF, which bytes above 127 would be where char is signed.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string_view fileName = upper;
  constexpr std::string_view kExtension = ".BMP";
  if (!fileName.ends_with(kExtension)) return false;
  fileName.remove_suffix(kExtension.size());
  // A suffix is "-" and a number from 2 on, without leading zeros.
  if (const std::size_t dash = fileName.rfind('-'); dash != std::string_view::npos) {
    const std::string_view digits = fileName.substr(dash + 1);
    // The empty test comes first, since digits[0] may not be read for a name that ends in a dash.
    if (digits.empty() || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    fileName = fileName.substr(0, dash);
  }
  for (const Program& program : Programs()) {
    std::string prefix(program.filePrefix);
    // The table's prefixes have lower-case letters too, so they are raised like the name before
    // the two are compared.
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!fileName.starts_with(prefix)) continue;
    const std::string_view letters = fileName.substr(prefix.size());
    // Each letter is one of 24 random draws from 'A' on.
    if (letters.size() == static_cast<std::size_t>(program.fileLetters) &&
        std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'X'; })) {
      return true;
    }
  }
  return false;
}

}  // namespace shell
