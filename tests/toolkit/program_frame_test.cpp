/*
 * Runs the toolkit's start-up, clock seeding and button polling on an emulated PC and judges them
 * by the interrupt calls the machine recorded, its text output and the shared toolkit state. An
 * EmulatedPc is built before the toolkit is called, because SeedRandomFromClock and PollButtons
 * take no machine and leave their results in toolkit::State(). Start-up goes through RunOnMachine
 * with StartUpOnly, and startedUp then tells whether it got through.
 */
#include "toolkit/toolkit_state.h"
#include "toolkit/program_frame.h"

#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

#include "pc/run_entry.h"
#include "tests/support/emulated_pc.h"
#include "tests/support/start_up_only.h"
#include "toolkit/display.h"
#include "toolkit/random.h"

namespace {

using testing_support::EmulatedPc;

using testing_support::StartUpOnly;
using testing_support::startedUp;

TEST(StartFrame, GoesOnOnlyWithMoreThan65535BytesInOneBlock) {
  struct Case {
    int32_t freeBytes;
    bool goesOn;
  };
  // 65535 and 65536 sit on either side of the limit. Read as unsigned, -1 would be a huge amount
  // and pass, so that case keeps the comparison signed.
  for (const Case c : {Case{65535, false}, Case{65536, true}, Case{0, false}, Case{-1, false}, Case{1 << 20, true}}) {
    pc::MachineConfig config;
    config.freeHeapBytes = c.freeBytes;
    EmulatedPc pc(config);
    EXPECT_EQ(pc::RunOnMachine(pc.machine(), StartUpOnly).code, 0) << c.freeBytes << " bytes free";
    // The exit code is 0 either way, so only this flag and the output tell a refusal from a start.
    EXPECT_EQ(startedUp, c.goesOn) << c.freeBytes << " bytes free";
    if (c.goesOn) {
      EXPECT_EQ(pc.output(), "Vesa Mode 640x400:64 KB Gran.\n") << c.freeBytes << " bytes free";
      continue;
    }
    // Byte 94h of code page 437, shown in UTF-8; the display is never touched.
    EXPECT_EQ(pc.output(), "Speicha Err\xC3\xB6r\n") << c.freeBytes << " bytes free";
    EXPECT_TRUE(pc.Calls(0x10).empty()) << c.freeBytes << " bytes free";
    EXPECT_EQ(pc.machine().video().mode, pc::VideoMode::kText);
  }
}

TEST(StartFrame, StepsComeInTheirOrderWithTheWorkBlockReservedBeforeTheFade) {
  EmulatedPc pc;
  // Taken before the run, since the work block lowers it: 65536 bytes must be free, yet only 65535
  // are used up.
  const int32_t freeBytes = pc.machine().MaxAvail();
  pc::RunOnMachine(pc.machine(), StartUpOnly);
  ASSERT_TRUE(startedUp);

  // The milestones among all calls: probe, mode 13h for the capture, text mode 3, mode 0112h, the clock.
  std::vector<std::pair<int, uint16_t>> milestones;
  for (const pc::IntrCall& call : pc.machine().calls()) {
    const uint16_t ax = call.in.ax;
    if (call.number == 0x10 && (ax == 0x4F01 || ax == 0x0013 || ax == 0x0003 || ax == 0x4F02)) {
      milestones.push_back({0x10, ax});
    }
    // DOS calls are kept whatever their AX, so one more than the clock reading breaks the match
    // below.
    if (call.number == 0x21) milestones.push_back({0x21, ax});
  }
  const std::vector<std::pair<int, uint16_t>> expected = {
      {0x10, 0x4F01}, {0x10, 0x0013}, {0x10, 0x0003}, {0x10, 0x4F02}, {0x21, 0x2C00}};
  EXPECT_EQ(milestones, expected);
  // Looks at all video calls, not just the milestones: none may follow the mode set.
  EXPECT_EQ(pc.Calls(0x10).back().ax, 0x4F02);
  EXPECT_EQ(pc.Calls(0x10).back().bx, 0x0112);
  EXPECT_EQ(pc.machine().MaxAvail(), freeBytes - 65535);
  // One segment further is 16 bytes further into memory.
  EXPECT_EQ(toolkit::State().display.WorkSegment, toolkit::State().workBlock.segment + 1);
}

TEST(SeedRandomFromClock, SeedIsDxTimes65536PlusCx) {
  // 0x01020304 has four different bytes, so swapped halves would show: DX 0102h and CX 0304h.
  for (const uint32_t clock : {0u, 1u, 0x01020304u, 0x3B173B63u, 0xFFFFFFFFu}) {
    pc::MachineConfig config;
    config.fixedClock = clock;
    EmulatedPc pc(config);
    toolkit::SeedRandomFromClock();
    EXPECT_EQ(toolkit::State().randomSeed, clock);
    const auto calls = pc.Calls(0x21);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ah(), 0x2C);
  }
}

// From the lowest byte up the seed holds minute, hour, hundredths and second, as plain numbers.
TEST(SeedRandomFromClock, HostClockGivesMinuteHourHundredthsAndSecond) {
  EmulatedPc pc;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The same clock the machine reads: time() may be a coarse clock a tick behind it at a second's turn.
    const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    toolkit::SeedRandomFromClock();
    const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&before, &local);
    // An equal second on both sides fixes the second, minute and hour of the reading between them.
    if (before != after) continue;  // the second turned over between the readings
    const uint32_t seed = toolkit::State().randomSeed;
    // At 13:45:07.23 the seed would be 0x07170D2D.
    EXPECT_EQ(seed & 0xFF, static_cast<uint32_t>(local.tm_min));
    EXPECT_EQ(seed >> 8 & 0xFF, static_cast<uint32_t>(local.tm_hour));
    // time_t has no hundredths to compare with, so only their range is checked.
    EXPECT_LT(seed >> 16 & 0xFF, 100u);
    EXPECT_EQ(seed >> 24, static_cast<uint32_t>(local.tm_sec));
    return;
  }
  FAIL() << "the clock kept turning over";
}

TEST(PollButtons, StoresTheDriversButtonWordWhole) {
  pc::MachineConfig config;
  std::string error;
  // 4, 7 and 65535 would come back changed if the word were masked to the two lower buttons.
  config.buttons = pc::ButtonScript::Parse("0,1,2,3,4,7,65535", &error);
  EmulatedPc pc(config);
  std::vector<uint16_t> states;
  for (int i = 0; i < 7; ++i) {
    toolkit::PollButtons();
    states.push_back(toolkit::State().ButtonState);
  }
  EXPECT_EQ(states, (std::vector<uint16_t>{0, 1, 2, 3, 4, 7, 65535}));
  const auto calls = pc.Calls(0x33);
  EXPECT_EQ(calls.size(), 7u);
  for (const pc::Registers& r : calls) EXPECT_EQ(r.ax, 0x0003);
}

}  // namespace
