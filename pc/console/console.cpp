// The run time's text console: standard output while the text mode shows, the video BIOS where direct
// writing is off in a graphics mode.

#include "pc/console/console.h"

#include <cstdio>

#include "pc/console/code_page.h"
#include "pc/machine.h"

namespace pc {

void Machine::ConsoleWrite(std::string_view text) {
  if (video_.mode == VideoMode::kText) {
    // The text screen is standard output; only the bell is asked of the BIOS.
    std::size_t start = 0;
    for (std::size_t bell = text.find('\a'); bell != std::string_view::npos; bell = text.find('\a', start)) {
      ShowText(text.substr(start, bell - start));
      Registers r;
      r.ax = 0x0E07;
      Intr(0x10, r);
      start = bell + 1;
    }
    ShowText(text.substr(start));
    return;
  }
  if (console_.directVideo) return;  // straight into text memory, which a graphics mode does not show
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    Registers r;
    switch (code) {
      case 7:
        r.ax = 0x0E07;
        Intr(0x10, r);
        break;
      case 8:
        if (console_.column > 1) ConsoleGotoXY(console_.column - 1, console_.row);
        break;
      case 10:
        ConsoleGotoXY(console_.column, console_.row + 1);
        break;
      case 13:
        ConsoleGotoXY(1, console_.row);
        break;
      default:
        r.ax = static_cast<uint16_t>(0x0900 | code);
        r.bx = console_.attribute;
        r.cx = 1;
        Intr(0x10, r);
        ConsoleGotoXY(console_.column + 1, console_.row);
        break;
    }
  }
}

void Machine::ShowText(std::string_view cp437) {
  if (cp437.empty()) return;
  WriteTextScreen(cp437);
  const std::string utf8 = Cp437ToUtf8(cp437);
  if (config_.consoleOutput) {
    config_.consoleOutput(utf8);
  } else {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  }
}

void Machine::ConsoleGotoXY(int column, int row) {
  console_.column = column;
  console_.row = row;
  Registers r;
  r.ax = 0x0200;
  r.SetHighLow(r.dx, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  Intr(0x10, r);
}

void Machine::ConsoleTextMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  Intr(0x10, r);
  console_ = ConsoleState{};
  // Only the ending that followed the quit buttons: the start-up's own switch back to text mode is not one.
  if (quitAnswered_) textModeSinceQuit_ = true;
}

// The program-facing calls of console.h.

void ConsoleWrite(std::string_view text) { CurrentMachine().ConsoleWrite(text); }
void ConsoleWriteLine(std::string_view text) {
  CurrentMachine().ConsoleWrite(text);
  CurrentMachine().ConsoleWrite("\n");
}
void ConsoleFlush() {
  if (!CurrentMachine().config().consoleOutput) std::fflush(stdout);
}
void ConsoleGotoXY(int column, int row) { CurrentMachine().ConsoleGotoXY(column, row); }
void ConsoleSetDirectVideo(bool on) { CurrentMachine().ConsoleSetDirectVideo(on); }
void ConsoleTextMode(uint8_t mode) { CurrentMachine().ConsoleTextMode(mode); }

}  // namespace pc
