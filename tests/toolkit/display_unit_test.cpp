#include "toolkit/toolkit_state.h"
#include "toolkit/display.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pc/video/font8x8.h"
#include "pc/video/palette.h"
#include "pc/run_entry.h"
#include "tests/support/emulated_pc.h"
#include "tests/support/start_up_only.h"

namespace {

using testing_support::EmulatedPc;
// The display unit's record in the test binary's run.
toolkit::DisplayUnit& Display() { return toolkit::State().display; }

pc::MachineConfig WithGranularity(uint16_t granularityKiB) {
  pc::MachineConfig config;
  config.adapter.granularityKiB = granularityKiB;
  return config;
}

TEST(ProbeVesa, GranularitySetsTheBankStepTheLineAndTheWindowPosition) {
  struct Case {
    uint16_t granularity;
    uint16_t bankStep;
    uint16_t bank, dx;  // SetBank(bank) passes dx
  };
  const Case cases[] = {
      {64, 1, 3, 3},       {4, 16, 3, 48},   {3, 21, 3, 63},  // 3 does not divide 64: banks lie 63 KiB apart
      {128, 0, 3, 0},      {65535, 0, 14, 0},  // above 64: every bank at position 0
      {1, 64, 1023, 65472}, {1, 64, 1024, 0},  // only the low 16 bits of bank * BankStep
      {0, 0, 5, 0},  // never divided by: BankStep keeps its value
  };
  for (const Case& c : cases) {
    EmulatedPc pc(WithGranularity(c.granularity));
    toolkit::ProbeVesa();
    toolkit::SetBank(c.bank);
    EXPECT_EQ(Display().BankStep, c.bankStep) << "granularity " << c.granularity;
    EXPECT_EQ(pc.output(), "Vesa Mode 640x400:" + std::to_string(c.granularity) + " KB Gran.\n");
    const auto calls = pc.Calls(0x10);
    ASSERT_EQ(calls.size(), 2u) << "granularity " << c.granularity << ": mode 0101h is not queried";
    EXPECT_EQ(calls[0].ax, 0x4F01);
    EXPECT_EQ(calls[0].cx, 0x0100);
    EXPECT_EQ(calls[1].ax, 0x4F05);
    EXPECT_EQ(calls[1].bx, 0) << "set window A";
    EXPECT_EQ(calls[1].dx, c.dx) << "granularity " << c.granularity << ", bank " << c.bank;
  }
}

using testing_support::StartUpOnly;
using testing_support::startedUp;

TEST(ProbeVesa, WhatTheAdapterOffersDecidesTheLinesAndWhetherTheProgramGoesOn) {
  struct Case {
    bool offers0100, offers0101;
    const char* output;
    std::vector<uint16_t> modesQueried;
    bool goesOn;
  };
  const Case cases[] = {
      {true, true, "Vesa Mode 640x400:64 KB Gran.\n", {0x100}, true},
      {true, false, "Vesa Mode 640x400:64 KB Gran.\n", {0x100}, true},
      {false, true, "Vesa Mode 640x400:-NO-\nVesa Mode 640x480:64 KB Gran.\n", {0x100, 0x101}, true},
      {false, false, "Vesa Mode 640x400:-NO-\nVesa Mode 640x480:-NO-\n", {0x100, 0x101}, false},
  };
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter.offersMode0100 = c.offers0100;
    config.adapter.offersMode0101 = c.offers0101;
    const int32_t freeBytes = config.freeHeapBytes;
    EmulatedPc pc(config);
    pc::RunOnMachine(pc.machine(), StartUpOnly);
    const std::string label = std::string("0100h ") + (c.offers0100 ? "offered" : "not offered") + ", 0101h " +
                              (c.offers0101 ? "offered" : "not offered");
    EXPECT_EQ(pc.output(), c.output) << label;
    EXPECT_EQ(startedUp, c.goesOn) << label;
    std::vector<uint16_t> queried;
    for (const pc::Registers& r : pc.Calls(0x10)) {
      if (r.ax == 0x4F01) queried.push_back(r.cx);
    }
    EXPECT_EQ(queried, c.modesQueried) << label;
    if (c.goesOn) {
      EXPECT_EQ(Display().BankStep, 1) << label;
      EXPECT_EQ(pc.machine().video().mode, pc::VideoMode::kTrueColour640x480) << label;
      continue;
    }
    // The end comes at once through the terminate call: two queries, the terminate, and nothing else.
    const auto& calls = pc.machine().calls();
    ASSERT_EQ(calls.size(), 3u) << label;
    EXPECT_EQ(calls[2].number, 0x21);
    EXPECT_EQ(calls[2].in.ah(), 0x4C);
    EXPECT_EQ(pc.machine().MaxAvail(), freeBytes) << "no work block was reserved";
    EXPECT_EQ(pc.machine().dac().entry, pc::DefaultTextPalette()) << "no fade ran";
    EXPECT_EQ(pc.machine().video().mode, pc::VideoMode::kText);
  }
}

TEST(StorePixel, EachByteOfAPixelGoesToItsOwnBank) {
  struct Case {
    uint16_t granularity;
    int32_t address;  // of the blue byte
    std::vector<uint16_t> moves;  // window positions asked for by the store
  };
  // A pixel that straddles a boundary costs two moves: on to the next bank for the bytes past it,
  // then back, so that the window matches the cursor's bank again. At granularity 4 the next bank
  // is position 16, hence {16, 0}.
  const Case cases[] = {
      {64, 65533, {}},                 // all three bytes in bank 0
      {64, 1920 * 34 + 3 * 85, {1, 0}},  // row 34, column 85: blue at 65535, green and red in bank 1
      {64, 65534, {1, 0}},             // blue and green in bank 0, red in bank 1
      {64, 131070, {2, 1}},            // the boundary after bank 1
      {4, 65535, {16, 0}},
  };
  for (const Case& c : cases) {
    EmulatedPc pc(WithGranularity(c.granularity));
    toolkit::ProbeVesa();
    toolkit::SetTrueColourMode();
    toolkit::FrameWindow cursor;
    toolkit::StartCursor(cursor, c.address);
    // Marked after StartCursor, whose own window move must not count as one of the store's.
    const std::size_t callsBefore = pc.machine().calls().size();
    toolkit::StorePixel(cursor, 0xEE, 0x77, 0x11);
    EXPECT_EQ(pc.WindowMovesSince(callsBefore), c.moves) << "pixel at " << c.address;
    const auto& memory = pc.machine().video().memory;
    const auto at = static_cast<std::size_t>(c.address);
    // The bytes on either side of the pixel must still be zero, which shows that the store writes
    // exactly three.
    EXPECT_EQ(memory[at - 1], 0) << "pixel at " << c.address;
    EXPECT_EQ(memory[at], 0x11) << "blue of the pixel at " << c.address;
    EXPECT_EQ(memory[at + 1], 0x77) << "green of the pixel at " << c.address;
    EXPECT_EQ(memory[at + 2], 0xEE) << "red of the pixel at " << c.address;
    EXPECT_EQ(memory[at + 3], 0) << "pixel at " << c.address;
  }
}

// The row forms against the plain one: the same bytes, the same window moves, the same cursor after it, and
// the face told of each row at the same byte, wherever the pixels start, in either direction, and however
// many bytes of a row went before.
TEST(StorePixels, StoresWhatStorePixelAndAdvanceCursorStorePixelByPixel) {
  // Copies bytes from..to of video memory each time the machine reports a stored row. A row
  // reported one pixel early or late gives a different copy, so comparing the lists compares the
  // moments as well as the number of reports.
  struct RowSnapshots : pc::Face {
    void Attach(pc::Machine& machine) override { this->machine = &machine; }
    void RowStored() override {
      const auto& memory = std::as_const(*machine).video().memory;
      seen.emplace_back(memory.begin() + from, memory.begin() + to);
    }
    pc::Machine* machine = nullptr;
    std::size_t from = 0, to = 0;
    std::vector<std::vector<uint8_t>> seen;
  };
  struct Outcome {
    std::vector<uint8_t> memory;
    std::vector<uint16_t> moves;
    uint16_t bank;
    int32_t offset;
    std::vector<std::vector<uint8_t>> rows;
  };
  // Stores the same pixels on a fresh machine, either with the row form or pixel by pixel, and
  // returns all that the two must agree on. The sign of step picks the rightward or the leftward
  // row form.
  auto store = [](uint16_t granularity, int32_t start, int bytesBefore, int pixels, int step, bool rowForm) {
    auto face = std::make_unique<RowSnapshots>();
    RowSnapshots& snapshots = *face;
    EmulatedPc pc(WithGranularity(granularity), std::move(face));
    toolkit::ProbeVesa();
    toolkit::SetTrueColourMode();
    // The starts below lie in banks 0 to 3 and 31, and no run is long enough to reach bank 20.
    toolkit::SetBank(20);  // bytes of a row already stored, away from the pixels
    for (int i = 0; i < bytesBefore; ++i) pc::PokeByte(pc::kVideoSegment, static_cast<uint16_t>(i), 0x55);
    // The span reaches 3 * pixels to both sides of the start, so it serves either direction, with
    // 8 spare bytes at each end to catch stray stores. The lowest start, 65533, less 6008 for 2000
    // pixels stays above zero; the upper end is held to the size of video memory.
    snapshots.from = static_cast<std::size_t>(start) - 3 * static_cast<std::size_t>(pixels) - 8;
    snapshots.to = std::min<std::size_t>(pc::kVideoMemoryBytes, static_cast<std::size_t>(start) + 3 * pixels + 8);
    std::vector<uint8_t> rgb(3 * static_cast<std::size_t>(pixels));
    // Neighbouring bytes differ by 7 or 8 modulo 256, so swapped channels or pixels shifted by a
    // byte show up.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3 + 1);
    toolkit::FrameWindow cursor;
    toolkit::StartCursor(cursor, start);
    const std::size_t callsBefore = pc.machine().calls().size();
    if (rowForm && step > 0) {
      toolkit::StorePixels(cursor, rgb.data(), pixels);
    } else if (rowForm) {
      toolkit::StorePixelsLeftward(cursor, rgb.data(), pixels);
    } else {
      // The reference. With step -3 the first pixel of rgb lies at start and each later one three
      // bytes lower, so the order of the pixels is mirrored but the bytes within each are not.
      for (int x = 0; x < pixels; ++x) {
        toolkit::StorePixel(cursor, rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
        toolkit::AdvanceCursor(cursor, step);
      }
    }
    const auto& memory = pc.machine().video().memory;
    return Outcome{{memory.begin() + snapshots.from, memory.begin() + snapshots.to},
                   pc.WindowMovesSince(callsBefore), cursor.bank, cursor.offset, snapshots.seen};
  };
  const int32_t lastBank = 31 * 65536;
  // Chosen so that pixels meet bank boundaries in different ways. From 65544 leftward the fourth
  // pixel starts at 65535 and straddles; from 131050 rightward the eighth starts at 131071, the
  // last byte of bank 1; 65534 and 65535 straddle with the very first pixel.
  const int32_t starts[] = {65536 + 8, 2 * 65536 - 3 * 7 - 1, 65533, 65534,
                            65535, 2 * 65536 + 2, 3 * 65536 + 1, lastBank + 65536 - 3 * 9};
  for (const uint16_t granularity : {64, 4}) {
    for (const int32_t start : starts) {
      // 1918 is two bytes short of a 1920-byte row, so a row fills up in the middle of the first
      // pixel.
      for (const int before : {0, 1, 1918}) {
        for (const int pixels : {0, 1, 5, 6, 640, 2000}) {
          for (const int step : {3, -3}) {
            const Outcome plain = store(granularity, start, before, pixels, step, false);
            const Outcome rows = store(granularity, start, before, pixels, step, true);
            const std::string what = "granularity " + std::to_string(granularity) + ", from " + std::to_string(start) +
                                     " by " + std::to_string(step) + " after " + std::to_string(before) + " bytes, " +
                                     std::to_string(pixels) + " pixels";
            EXPECT_TRUE(rows.memory == plain.memory) << what;
            EXPECT_EQ(rows.moves, plain.moves) << what;
            EXPECT_EQ(rows.bank, plain.bank) << what;
            EXPECT_EQ(rows.offset, plain.offset) << what;
            EXPECT_TRUE(rows.rows == plain.rows) << what << ": " << rows.rows.size() << " rows, not " << plain.rows.size();
          }
        }
      }
    }
  }
}

TEST(AdvanceCursor, KeepsTheOffsetInsideItsBankByMovingTheWindow) {
  struct Case {
    uint16_t bank;
    int32_t offset, count;
    uint16_t newBank;
    int32_t newOffset;
    std::vector<uint16_t> moves;
  };
  // The sum of offset and count carries into the bank: 0:65535 plus 3 is 65538, so 1:2, and 1:2
  // less 3 is -1, so 0:65535. The window is moved only when the bank changes.
  const Case cases[] = {
      {0, 65532, 3, 0, 65535, {}},  {0, 65533, 3, 1, 0, {1}},    {0, 65535, 3, 1, 2, {1}},
      {1, 2, -3, 0, 65535, {0}},    {1, 3, -3, 1, 0, {}},        {1, 0, -1, 0, 65535, {0}},
      {3, 10, 65536, 4, 10, {4}},   {3, 10, -65536, 2, 10, {2}}, {13, 65535, 1, 14, 0, {14}},
  };
  for (const Case& c : cases) {
    EmulatedPc pc;
    toolkit::ProbeVesa();
    // Filled in directly, not through StartCursor, so no move precedes the one under test and
    // counting from call 0 is right; the probe's mode query is not a window move.
    toolkit::FrameWindow cursor{c.bank, c.offset};
    toolkit::AdvanceCursor(cursor, c.count);
    EXPECT_EQ(cursor.bank, c.newBank) << c.bank << ":" << c.offset << " by " << c.count;
    EXPECT_EQ(cursor.offset, c.newOffset) << c.bank << ":" << c.offset << " by " << c.count;
    EXPECT_EQ(pc.WindowMovesSince(0), c.moves) << c.bank << ":" << c.offset << " by " << c.count;
  }
}

// A whole frame stored pixel by pixel lands where the window shows each bank: in place when the granularity
// divides 64, displaced when it does not, all on bank 0 above 64.
TEST(FrameWindow, AWholeFrameLandsWhereTheWindowShowsEachBank) {
  for (const uint16_t granularity : {64, 4, 3, 128}) {
    EmulatedPc pc(WithGranularity(granularity));
    toolkit::ProbeVesa();
    toolkit::SetTrueColourMode();
    const std::size_t callsBefore = pc.machine().calls().size();
    // How far apart neighbouring banks lie in memory: 65536 bytes for 64 and 4, 21 * 3 * 1024 =
    // 64512 for 3, and 0 for 128.
    const uint32_t bankBytes = (granularity <= 64 ? 64u / granularity : 0u) * granularity * 1024u;
    std::vector<uint8_t> expected(pc::kVideoMemoryBytes, 0);
    toolkit::FrameWindow cursor;
    toolkit::StartCursor(cursor, 0);
    for (uint32_t pixel = 0; pixel < 640 * 480; ++pixel) {
      // The pixel number spread over the channels gives each pixel its own colour; the 0x40 keeps
      // red from ever being zero.
      const uint8_t blue = static_cast<uint8_t>(pixel), green = static_cast<uint8_t>(pixel >> 8);
      const uint8_t red = static_cast<uint8_t>(pixel >> 16 | 0x40);
      toolkit::StorePixel(cursor, red, green, blue);
      toolkit::AdvanceCursor(cursor, 3);
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t linear = pixel * 3 + i;
        // Filled in the order of the stores, because banks may overlap: at granularity 3 bank 1
        // starts 1024 bytes before the end of bank 0 and overwrites its tail, and at 128 each bank
        // overwrites the one before.
        expected[(linear >> 16) * bankBytes + (linear & 0xFFFF)] = i == 0 ? blue : i == 1 ? green : red;
      }
    }
    EXPECT_TRUE(pc.machine().video().memory == expected) << "granularity " << granularity;
    // The start, fourteen bank crossings and two moves for each of the ten straddling pixels.
    EXPECT_EQ(pc.WindowMovesSince(callsBefore).size(), 35u) << "granularity " << granularity;
  }
}

// Answers the retrace poll at once and keeps the DAC as each fade step is about to begin.
class RetraceWatcher : public pc::Face {
 public:
  void Attach(pc::Machine& machine) override { machine_ = &machine; }
  bool InRetrace() override {
    // Returning true ends the wait at its first poll, so there is one entry a step, and entry n
    // holds the DAC after n steps.
    stepStarts.push_back(machine_->dac().entry);
    return true;
  }
  std::vector<pc::Palette> stepStarts;

 private:
  pc::Machine* machine_ = nullptr;
};

TEST(FadeAndCaptureGlyphs, FadeTakesThirtyTwoRetracesAndDimsEveryComponentByThirtyTwo) {
  pc::MachineConfig config;
  pc::Palette atModeSet{};
  config.onCall = [&atModeSet](const pc::IntrCall& call) {
    // Setting mode 13h marks the end of the fade, so the hook keeps the DAC as it stands at that
    // call. atModeSet is declared before the machine and so outlives the hook that refers to it.
    if (call.number == 0x10 && call.in.ax == 0x0013) atModeSet = pc::CurrentMachine().dac().entry;
  };
  auto watcher = std::make_unique<RetraceWatcher>();
  // Taken before the pointer is moved into the machine; the watcher itself stays where it is, so
  // the reference holds as long as pc lives.
  RetraceWatcher& retraces = *watcher;
  EmulatedPc pc(std::move(config), std::move(watcher));
  pc::Palette start{};
  // Red climbs and green falls through 0 to 63, so each possible component value is faded,
  // including those that reach zero before the last step.
  for (int i = 0; i < 256; ++i) start[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64), 0};
  start[5] = {63, 20, 0};
  start[6] = {32, 33, 31};
  pc.machine().dac().entry = start;

  toolkit::FadeAndCaptureGlyphs(0x2345);

  auto faded = [&start](int steps) {
    pc::Palette palette = start;
    for (auto& entry : palette) {
      // One off per step, stopping at zero rather than wrapping: after 32 steps 63 is 31, 33 is 1,
      // and 20 has been 0 since step 20.
      for (uint8_t& component : entry) component = static_cast<uint8_t>(component > steps ? component - steps : 0);
    }
    return palette;
  };
  ASSERT_EQ(retraces.stepStarts.size(), 32u) << "one retrace wait a step";
  for (int step = 0; step < 32; ++step) ASSERT_EQ(retraces.stepStarts[step], faded(step)) << "step " << step;
  EXPECT_EQ(atModeSet, faded(32));
  EXPECT_EQ((atModeSet[5]), (std::array<uint8_t, 3>{31, 0, 0}));
  EXPECT_EQ((atModeSet[6]), (std::array<uint8_t, 3>{0, 1, 0}));
}

TEST(FadeAndCaptureGlyphs, CaptureCopiesEachCellAndRingsTheBellOnce) {
  EmulatedPc pc;
  toolkit::FadeAndCaptureGlyphs(0x2345);

  EXPECT_EQ(pc.machine().bells(), 1);
  EXPECT_EQ(Display().WorkSegment, 0x2345);
  EXPECT_EQ(pc.machine().video().mode, pc::VideoMode::kText);
  auto cell = [](int code) {
    return std::vector<uint8_t>(Display().GlyphTable.begin() + code * 64, Display().GlyphTable.begin() + code * 64 + 64);
  };
  // A drawn cell: the font's ink in the console's attribute 7, paper 0; byte code * 64 + row * 8 + column.
  auto drawn = [](int code) {
    std::vector<uint8_t> cell(64);
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        cell[row * 8 + column] = (pc::GlyphRows(static_cast<uint8_t>(code))[row] & (0x80 >> column)) ? 7 : 0;
      }
    }
    return cell;
  };
  // Bell, backspace, line feed and return draw nothing: their cells keep the code before.
  const std::map<int, int> copiedFrom = {{7, 6}, {8, 6}, {10, 9}, {13, 12}};
  for (int code = 0; code < 256; ++code) {
    const auto copied = copiedFrom.find(code);
    if (copied == copiedFrom.end()) {
      ASSERT_EQ(cell(code), drawn(code)) << "code " << code;
    } else {
      ASSERT_NE(drawn(code), drawn(copied->second)) << "the font must tell code " << code << " apart";
      ASSERT_EQ(cell(code), drawn(copied->second)) << "code " << code;
    }
  }

  // The register contract: every drawn code through function 09h, count 1, the attribute as colour, at the
  // top-left cell; the bell through the teletype; mode 13h first and text mode 3 last.
  std::vector<int> drawnCodes, expectedCodes;
  int bells = 0;
  uint16_t cursor = 0xFFFF;  // DX of the last cursor move: DH row, DL column
  const auto calls = pc.Calls(0x10);
  for (const pc::Registers& r : calls) {
    if (r.ah() == 0x02) cursor = r.dx;
    if (r.ah() == 0x09) {
      EXPECT_EQ(r.bl(), 7);
      EXPECT_EQ(r.cx, 1);
      EXPECT_EQ(cursor, 0) << "code " << int{r.al()} << " is drawn at the top-left cell";
      drawnCodes.push_back(r.al());
    }
    bells += r.ax == 0x0E07;
  }
  for (int code = 0; code < 256; ++code) {
    if (!copiedFrom.contains(code)) expectedCodes.push_back(code);
  }
  EXPECT_EQ(drawnCodes, expectedCodes);
  EXPECT_EQ(bells, 1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().ax, 0x0013);
  EXPECT_EQ(calls.back().ax, 0x0003);
}

}  // namespace
