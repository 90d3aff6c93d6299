#pragma once
// The four programs, each known once: what every way in (the command line, the page, the manual pages) needs
// of it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shell {

// What a program's --help and manual page tell of it, beside its options.
struct ProgramHelp {
  std::string_view summary;  // what it draws, a line
  std::string_view buttons;  // what the buttons do in this program
  std::string_view polls;    // when it reads the buttons
  std::string_view files;    // the files it writes, after their name
  std::string_view example;  // a batch: the settings after the program's name
  std::string_view exampleDoes;
};

struct Program {
  std::string_view name;
  // The button word that stands for a person's request to quit: the program's own ending.
  uint16_t quitButtons;
  int (*entry)();
  // Its pictures' names: the prefix and that many random capital letters, then ".BMP".
  std::string_view filePrefix;
  int fileLetters;
  // The button script that keeps N pictures the program's fastest way and ends, N standing for the count and
  // (N-1) for one less: an item whose count is 0 is left out.
  std::string_view countScript;
  ProgramHelp help;
};

std::span<const Program> Programs();

// The program of that name; nullptr for a name that is none of the four.
const Program* FindProgram(std::string_view name);

// The button script that keeps count pictures, e.g. "2*5,3" for plasmagen and 5.
std::string CountScript(const Program& program, uint32_t count);

// Its pictures' names as a pattern, e.g. "MEGxxxxx.BMP".
std::string FileNamePattern(const Program& program);

// Whether a file name is one that any of the programs gives its pictures, with or without a numeric suffix,
// in any case: "MEGABCDE.BMP", "PicVHUSX-2.BMP", "picvhusx.bmp".
bool IsPictureName(std::string_view fileName);

}  // namespace shell
