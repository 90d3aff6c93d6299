#pragma once
// What each program tells about itself: one table, from which both --help and the manual page are made, so
// that the two cannot say different things.

#include <string>
#include <string_view>

namespace pc {

struct ProgramHelp {
  std::string_view name;
  std::string_view summary;  // what it draws, a line
  std::string_view buttons;  // what the buttons do in this program
  std::string_view polls;    // when it reads the buttons
  std::string_view files;    // the files it writes
  std::string_view example;  // a batch: the settings after the program's name
  std::string_view exampleDoes;
};

// The entry for a program's name; nullptr for a name that is none of the four.
const ProgramHelp* FindProgramHelp(std::string_view name);

// The --help text.
std::string UsageText(std::string_view program);

// The manual page, section 6, in roff.
std::string ManualPage(std::string_view program, std::string_view version);

}  // namespace pc
