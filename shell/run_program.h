#pragma once
// Starts a program on a freshly built PC, with the face and settings its command line asks for.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/face.h"

namespace pc {

struct ProgramInfo {
  std::string_view name;
  // The button word that stands for a person's request to quit.
  uint16_t quitButtons = 3;
  int (*entry)() = nullptr;
};

// Parses the settings, runs the program and returns the process's exit code.
int RunProgram(int argc, char** argv, const ProgramInfo& program);

}  // namespace pc
