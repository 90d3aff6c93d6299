#pragma once
// Starts a program on a freshly built PC, with the face and settings its command line asks for.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/face.h"

namespace pc {

class Machine;

struct ProgramInfo {
  std::string_view name;
  // The button word that stands for a person's request to quit.
  uint16_t quitButtons = 3;
  int (*entry)() = nullptr;
};

// Parses the settings, runs the program and returns the process's exit code.
int RunProgram(int argc, char** argv, const ProgramInfo& program);

struct RunEnd {
  int code = 0;
  bool terminated = false;  // through the DOS terminate service, which skips the normal end
};

// Runs a program's entry on the machine, as the current one, to its return or its end through DOS; a normal
// end is told to the face. RunProgram's own path, which the tests take too.
RunEnd RunOnMachine(Machine& machine, int (*entry)());

}  // namespace pc
