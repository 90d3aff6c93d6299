// The text screen of mode 3 at B800:0000: what the console writes lands in its cells at the cursor, wraps and
// scrolls as the console's direct writing does, and a mode set clears it.

#include <gtest/gtest.h>

#include <string>

#include "pc/console/console.h"
#include "pc/machine.h"

namespace {

class TextScreen : public testing::Test {
 protected:
  // The characters of one row, trailing blanks dropped.
  std::string Row(int row) {
    std::string text;
    for (int column = 0; column < pc::kTextColumns; ++column) {
      text.push_back(static_cast<char>(machine_.PeekByte(0xB800, static_cast<uint16_t>((row * 80 + column) * 2))));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  uint8_t Attribute(int column, int row) {
    return machine_.PeekByte(0xB800, static_cast<uint16_t>((row * 80 + column) * 2 + 1));
  }

  pc::MachineConfig Captured() {
    pc::MachineConfig config;
    config.consoleOutput = [this](std::string_view text) { console_ += text; };
    return config;
  }

  std::string console_;
  pc::Machine machine_{Captured(), nullptr};
  pc::MachineScope scope_{machine_};
};

TEST_F(TextScreen, ConsoleLinesLandInTheCellsAndStillReachStandardOutput) {
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Attribute(0, 0), 7);
  pc::ConsoleWriteLine("Vesa Mode 640x400:64 KB Gran.");
  pc::ConsoleWrite("Speicha Err\x94r");
  EXPECT_EQ(Row(0), "Vesa Mode 640x400:64 KB Gran.");
  EXPECT_EQ(Row(1), "Speicha Err\x94r");
  EXPECT_EQ(Attribute(3, 1), 7);
  EXPECT_EQ(console_, "Vesa Mode 640x400:64 KB Gran.\nSpeicha Err\xC3\xB6r");
  EXPECT_EQ(machine_.video().cursorColumn, 13);
  EXPECT_EQ(machine_.video().cursorRow, 1);
}

TEST_F(TextScreen, LongLinesWrapTheBottomLineScrollsAndCarriageReturnAndBackspaceMoveBack) {
  pc::ConsoleWrite(std::string(80, 'a') + "b");  // the 81st character starts the next line
  EXPECT_EQ(Row(0), std::string(80, 'a'));
  EXPECT_EQ(Row(1), "b");
  pc::ConsoleWrite("\rc\bd");
  EXPECT_EQ(Row(1), "d");
  for (int line = 2; line <= 25; ++line) pc::ConsoleWrite("\nline " + std::to_string(line));
  EXPECT_EQ(Row(0), "d");  // two lines scrolled away
  EXPECT_EQ(Row(23), "line 24");
  EXPECT_EQ(Row(24), "line 25");
}

TEST_F(TextScreen, SettingTextModeClearsIt) {
  pc::ConsoleWriteLine("Vesa Mode 640x400:64 KB Gran.");
  pc::ConsoleTextMode(3);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Attribute(0, 0), 7);
  pc::ConsoleWrite("x");
  EXPECT_EQ(Row(0), "x");
}

}  // namespace
