// A tap during landgen's drawing, through the window's button logic: pressed and released between two polls,
// as a touchpad gives it, it interrupts the landscape and starts the next one at once, as a held press does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "landgen/run_loop.h"
#include "pc/machine.h"
#include "pc/faces/held_buttons.h"
#include "pc/run_entry.h"
#include "tests/support/headless_run.h"

namespace {

constexpr int kMouseLeft = 0, kMouseRight = 1;
constexpr int kTapAtRow = 100, kEndAtRow = 300;
constexpr int kPatience = 1000;  // idle polls before the person gives up and ends the program

// A person at the window, in rows drawn: a tap of the left button, later the right held until text mode.
class TappingFace final : public pc::Face {
 public:
  void RowStored() override {
    ++rows_;
    if (rows_ == kTapAtRow) {
      buttons_.Press(kMouseLeft, 1);
      buttons_.Release(kMouseLeft);
    }
    if (rows_ == kEndAtRow) buttons_.Press(kMouseRight, 2);
  }
  void ModeChanged(pc::VideoMode mode) override {
    if (mode == pc::VideoMode::kText) buttons_.Release(kMouseRight);  // landgen waits for the release
  }
  uint16_t MouseButtons(bool idle) override {
    if (idle && ++idlePolls_ == kPatience) buttons_.Press(kMouseRight, 2);  // waited in vain for the tap
    return buttons_.Poll(idle);
  }
  void FileChanged(pc::FileChange change, std::string_view name) override {
    const char* what[] = {"created ", "completed ", "deleted "};
    events.push_back(what[static_cast<int>(change)] + std::string(name));
  }

  std::vector<std::string> events;

 private:
  // The person's steps are far apart: every look at the clock is a chord's wait after the one before.
  pc::ButtonInput::Clock::time_point now_{};
  pc::ButtonInput buttons_{[this] { return now_ += pc::ButtonInput::kChordWait; }};
  int rows_ = 0;
  int idlePolls_ = 0;
};

TEST(WindowTap, DuringLandgensDrawingStartsTheNextLandscapeAtOnce) {
  testing_support::ScratchFolder folder;
  pc::MachineConfig config;
  config.fixedClock = 5;
  config.currentDirectory = folder.path().string();
  config.consoleOutput = [](std::string_view) {};
  auto face = std::make_unique<TappingFace>();
  TappingFace& person = *face;
  pc::Machine machine(std::move(config), std::move(face));

  EXPECT_EQ(pc::RunOnMachine(machine, landgen::Main).code, 0);

  // An interrupted landscape never appears under its name: it is dropped before the namer gets to it.
  ASSERT_EQ(person.events.size(), 4u);
  const std::string first = person.events[0].substr(8), second = person.events[2].substr(8);
  EXPECT_EQ(person.events, (std::vector<std::string>{"created " + first, "deleted " + first, "created " + second,
                                                      "deleted " + second}));
}

}  // namespace
