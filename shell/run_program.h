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
  // The 54 bytes that head a 640x480 picture file, for the screenshot.
  std::array<uint8_t, 54> screenshotHeader{};
};

// Parses the settings, runs the program and returns the process's exit code.
int RunProgram(int argc, char** argv, const ProgramInfo& program);

// Writes video memory bytes 0..921599 as a bottom-up 640x480 BMP behind the given header.
bool WriteScreenshot(const std::string& path, const std::array<uint8_t, 54>& header, const uint8_t* frame,
                     std::string* error);

}  // namespace pc
