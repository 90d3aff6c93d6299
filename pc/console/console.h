#pragma once
// The run time's text console: standard output in text mode, the video BIOS where direct writing is off.
// Texts are code page 437, as the programs write them.

#include <cstdint>
#include <string_view>

namespace pc {

void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
void ConsoleFlush();
// Column and row count from 1, as in the console's window.
void ConsoleGotoXY(int column, int row);
void ConsoleSetDirectVideo(bool on);
// Sets the mode through the video BIOS and resets the console's window, attribute and direct writing.
void ConsoleTextMode(uint8_t mode);

}  // namespace pc
