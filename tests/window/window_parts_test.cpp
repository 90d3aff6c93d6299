// The window's parts that need no display: what it shows of video memory, its clocks and its button word.

#include <gtest/gtest.h>

#include <vector>

#include "pc/console/console.h"
#include "pc/video/font8x8.h"
#include "pc/machine.h"
#include "pc/faces/held_buttons.h"
#include "pc/faces/window/frame_mailbox.h"
#include "pc/faces/pacing.h"
#include "pc/faces/window/title.h"

namespace {

using pc::VideoMode;
using std::chrono::milliseconds;

// Red on blue, with one odd pixel at the far corner, so that swapped channels or flipped rows cannot pass.
struct ShownPixel {
  int x, y;
  uint32_t argb;
};

TEST(WindowFrame, TrueColourShowsBlueGreenRedBytesTopDown) {
  pc::VideoCard video;
  video.mode = VideoMode::kTrueColour640x480;
  for (std::size_t i = 0; i < pc::kTrueColourFrameBytes; i += 3) {
    const bool top = i < 1920 * 240;
    video.memory[i] = top ? 0x00 : 0xC0;      // blue
    video.memory[i + 1] = 0x10;               // green
    video.memory[i + 2] = top ? 0xE0 : 0x00;  // red
  }
  const std::size_t corner = 1920 * 479 + 3 * 639;
  video.memory[corner] = 0x01, video.memory[corner + 1] = 0x02, video.memory[corner + 2] = 0x03;
  video.memory[pc::kTrueColourFrameBytes] = 0x77;  // beyond the frame: never shown
  pc::FrameSnapshot snapshot;
  pc::TakeSnapshot(video, pc::Dac{}, nullptr, snapshot);
  ASSERT_EQ(snapshot.bytes.size(), pc::kTrueColourFrameBytes);

  // A pitch wider than a row, as a texture may have: the padding stays untouched.
  constexpr std::size_t kPitchPixels = 650;
  std::vector<uint32_t> pixels(kPitchPixels * 480, 0xDEADBEEF);
  pc::ToArgb(snapshot, pixels.data(), kPitchPixels * 4);
  for (const ShownPixel& p : {ShownPixel{0, 0, 0xFFE01000}, ShownPixel{639, 239, 0xFFE01000},
                              ShownPixel{0, 240, 0xFF0010C0}, ShownPixel{638, 479, 0xFF0010C0},
                              ShownPixel{639, 479, 0xFF030201}, ShownPixel{640, 0, 0xDEADBEEF}}) {
    EXPECT_EQ(pixels[p.y * kPitchPixels + p.x], p.argb) << "x " << p.x << ", y " << p.y;
  }
}

TEST(WindowFrame, IndexedShowsEntriesThroughTheDacScaledToEightBits) {
  pc::VideoCard video;
  video.mode = VideoMode::kIndexed320x200;
  pc::Dac dac;
  dac.entry[5] = {63, 20, 0};
  dac.entry[200] = {0, 1, 62};
  video.memory[0] = 5;
  video.memory[320 * 199 + 319] = 200;
  pc::FrameSnapshot snapshot;
  pc::TakeSnapshot(video, dac, nullptr, snapshot);
  ASSERT_EQ(snapshot.bytes.size(), pc::kIndexedFrameBytes);
  dac.entry[5] = {0, 0, 0};  // later changes do not reach a snapshot taken before them

  std::vector<uint32_t> pixels(320 * 200);
  pc::ToArgb(snapshot, pixels.data(), 320 * 4);
  EXPECT_EQ(pixels[0], 0xFFFF5100u);  // 63 is full strength, 20 is 81 of 255
  EXPECT_EQ(pixels[320 * 199 + 319], 0xFF0004FBu);
  EXPECT_EQ(pixels[1], 0xFF000000u);  // entry 0 of a zero DAC
}

TEST(WindowFrame, OtherModesShowNothing) {
  pc::VideoCard video;
  video.mode = VideoMode::kOther;
  pc::FrameSnapshot snapshot;
  pc::TakeSnapshot(video, pc::Dac{}, nullptr, snapshot);
  EXPECT_TRUE(snapshot.bytes.empty());
  EXPECT_EQ(pc::ShapeOf(VideoMode::kOther).width, 0);
  uint32_t untouched = 0x12345678;
  pc::ToArgb(snapshot, &untouched, 4);
  EXPECT_EQ(untouched, 0x12345678u);
}

// The text screen as a machine keeps it, through the window's drawing: each character's glyph in its 8x8 cell,
// ink and paper from the DAC as it stands, so that a fade dims the text.
TEST(WindowFrame, TextModeDrawsTheCellsInTheFontThroughTheDac) {
  pc::MachineConfig quiet;
  quiet.consoleOutput = [](std::string_view) {};
  pc::Machine machine(std::move(quiet), nullptr);
  pc::MachineScope scope(machine);
  pc::ConsoleWrite("Vesa\nM");
  constexpr int kWidth = 640, kHeight = 200;
  ASSERT_EQ(pc::ShapeOf(VideoMode::kText).width, kWidth);
  ASSERT_EQ(pc::ShapeOf(VideoMode::kText).height, kHeight);

  struct Cell {
    int column, row;
    char character;
  };
  for (const uint8_t grey : {42, 10}) {  // the default light grey, and the same entry late in the fade
    machine.dac().entry[7] = {grey, grey, grey};
    pc::FrameSnapshot snapshot;
    pc::TakeSnapshot(machine.video(), machine.dac(), machine.textScreen(), snapshot);
    std::vector<uint32_t> pixels(kWidth * kHeight, 0x12345678);
    pc::ToArgb(snapshot, pixels.data(), kWidth * 4);
    const uint32_t ink = 0xFF000000u | 0x010101u * static_cast<uint32_t>(grey << 2 | grey >> 4);
    for (const Cell cell : {Cell{0, 0, 'V'}, Cell{1, 0, 'e'}, Cell{3, 0, 'a'}, Cell{4, 0, ' '}, Cell{0, 1, 'M'},
                            Cell{1, 1, ' '}, Cell{79, 24, ' '}}) {
      const auto& glyph = pc::GlyphRows(static_cast<uint8_t>(cell.character));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const uint32_t expected = glyph[y] & (0x80 >> x) ? ink : 0xFF000000u;
          ASSERT_EQ(pixels[(cell.row * 8 + y) * kWidth + cell.column * 8 + x], expected)
              << "'" << cell.character << "' at column " << cell.column << ", row " << cell.row << ", grey " << +grey;
        }
      }
    }
  }
}

TEST(WindowFrame, MailboxHandsOverTheNewestFrameOnce) {
  pc::FrameMailbox mailbox;
  pc::FrameSnapshot shown;
  EXPECT_FALSE(mailbox.Take(shown));
  mailbox.Ask();
  EXPECT_TRUE(mailbox.Wanted());

  pc::VideoCard video;
  video.mode = VideoMode::kIndexed320x200;
  video.memory[0] = 1;
  mailbox.Publish(video, pc::Dac{}, nullptr);
  EXPECT_FALSE(mailbox.Wanted());
  video.memory[0] = 2;
  mailbox.Publish(video, pc::Dac{}, nullptr);
  ASSERT_TRUE(mailbox.Take(shown));
  EXPECT_EQ(shown.bytes[0], 2);
  EXPECT_FALSE(mailbox.Take(shown));
  EXPECT_EQ(shown.bytes[0], 2);
}

TEST(WindowTiming, PacerSpreadsRowsAndForgetsTimeSpentElsewhere) {
  const auto start = pc::WindowClock::time_point{} + std::chrono::hours(1);
  struct Step {
    milliseconds storedAt;  // since start
    std::chrono::microseconds due;
  };
  // 160 rows a second: one every 6.25 ms.
  const Step steps[] = {
      {milliseconds(0), std::chrono::microseconds(6250)},      // the first row starts the pace
      {milliseconds(1), std::chrono::microseconds(12500)},     // stored early: wait for its turn
      {milliseconds(15), std::chrono::microseconds(18750)},    // a little late: the pace holds
      {milliseconds(50), std::chrono::microseconds(25000)},    // late but within reach: catch up
      {milliseconds(500), std::chrono::microseconds(506250)},  // long away: start afresh, no burst
  };
  pc::RowPacer pacer(160);
  for (const Step& step : steps) {
    EXPECT_EQ(pacer.RowStored(start + step.storedAt) - start, step.due) << "stored at " << step.storedAt.count();
  }
  EXPECT_TRUE(pacer.Paces());
  pc::RowPacer unpaced(0);
  EXPECT_FALSE(unpaced.Paces());
  EXPECT_EQ(unpaced.RowStored(start), start);
  EXPECT_EQ(unpaced.RowStored(start), start);
}

TEST(WindowTiming, RetraceIsSeenOnceAFrame) {
  const auto origin = pc::WindowClock::time_point{} + std::chrono::hours(1);
  const auto period = pc::RetraceClock::kPeriod;
  pc::RetraceClock retrace(origin);
  EXPECT_TRUE(retrace.InRetrace(origin));
  EXPECT_FALSE(retrace.InRetrace(origin + milliseconds(1)));
  EXPECT_EQ(retrace.NextRetrace(origin + milliseconds(1)), origin + period);
  EXPECT_TRUE(retrace.InRetrace(origin + period));
  EXPECT_FALSE(retrace.InRetrace(origin + period));
  EXPECT_TRUE(retrace.InRetrace(origin + 10 * period));  // frames missed are not owed

  // The start-up fade: 32 steps of one wait each, the clock jumping to the next retrace whenever none is seen.
  pc::RetraceClock fade(origin);
  auto now = origin;
  for (int step = 0; step < 32; ++step) {
    while (!fade.InRetrace(now)) now = fade.NextRetrace(now);
  }
  EXPECT_EQ(now - origin, 31 * period);  // about 0.44 s
}

// One step of a person and a program: press or release a source, or poll (idle: nothing drawn since the last).
struct ButtonStep {
  enum Kind { kPress, kRelease, kReleaseKeys, kPoll, kWait } kind;
  int value;            // the source; for a poll, whether it is idle; for a wait, its milliseconds
  uint16_t button = 0;  // for a press: its bit; for a poll: the word expected
};

struct ButtonCase {
  const char* name;
  std::vector<ButtonStep> steps;
};

// Plays each case on buttons of its own, on a clock of the test's; pollsAfterTheWait: every poll comes a
// chord's wait after the step before it, as when the person's steps are far apart.
void PlayButtonCases(const std::vector<ButtonCase>& cases, bool pollsAfterTheWait) {
  constexpr uint32_t kKeys = 1u << 5 | 1u << 6;
  using S = ButtonStep;
  for (const ButtonCase& c : cases) {
    pc::ButtonInput::Clock::time_point now{};
    pc::ButtonInput buttons([&now] { return now; });
    int poll = 0;
    for (const ButtonStep& step : c.steps) {
      switch (step.kind) {
        case S::kPress: buttons.Press(step.value, step.button); break;
        case S::kRelease: buttons.Release(step.value); break;
        case S::kReleaseKeys: buttons.ReleaseAll(kKeys); break;
        case S::kWait: now += std::chrono::milliseconds(step.value); break;
        case S::kPoll:
          if (pollsAfterTheWait) now += pc::ButtonInput::kChordWait;
          EXPECT_EQ(buttons.Poll(step.value != 0), step.button) << c.name << ", poll " << poll;
          ++poll;
          break;
      }
    }
  }
}

TEST(WindowButtons, AHeldButtonCountsOncePerPress) {
  constexpr int kMouseLeft = 0, kMouseRight = 1, kKeyL = 5, kKeyR = 6;
  using S = ButtonStep;
  auto Press = [](int source, uint16_t button) { return S{S::kPress, source, button}; };
  auto Release = [](int source) { return S{S::kRelease, source}; };
  auto Drawn = [](uint16_t expected) { return S{S::kPoll, 0, expected}; };
  auto Idle = [](uint16_t expected) { return S{S::kPoll, 1, expected}; };
  const std::vector<ButtonCase> cases = {
      {"nothing pressed", {Drawn(0), Idle(0)}},
      {"a click between two polls is seen once", {Press(kMouseRight, 2), Release(kMouseRight), Drawn(2), Drawn(0)}},
      {"held while the program draws on: acted on once",
       {Press(kMouseRight, 2), Drawn(2), Drawn(0), Idle(0), Drawn(0)}},
      {"held while the program waits without drawing: seen by every poll, until it draws",
       {Press(kMouseRight, 2), Drawn(2), Idle(2), Idle(2), Drawn(0)}},
      {"a press drawn over before the first poll still counts", {Drawn(0), Press(kMouseLeft, 1), Drawn(1)}},
      {"pressed again after the release: counts again",
       {Press(kMouseLeft, 1), Drawn(1), Drawn(0), Release(kMouseLeft), Press(kMouseLeft, 1), Drawn(1)}},
      {"left, then right while left is still held: seen together",
       {Press(kMouseLeft, 1), Drawn(1), Drawn(0), Press(kMouseRight, 2), Drawn(3), Drawn(0)}},
      {"both pressed between two polls", {Press(kMouseLeft, 1), Press(kMouseRight, 2), Drawn(3)}},
      {"letting go of one of two does not count the other again",
       {Press(kMouseLeft, 1), Press(kMouseRight, 2), Drawn(3), Release(kMouseRight), Idle(3), Idle(1), Drawn(0),
        Drawn(0)}},
      {"a tap seen after a row still counts at the decision after it, but not once the program drew",
       {Press(kMouseRight, 2), Release(kMouseRight), Drawn(2), Idle(2), Idle(0), Press(kMouseLeft, 1),
        Release(kMouseLeft), Drawn(1), Drawn(0), Idle(0)}},
      {"a key's auto-repeat is no new press",
       {Press(kKeyL, 1), Drawn(1), Drawn(0), Press(kKeyL, 1), Drawn(0)}},
      {"a key and the mouse on one button: held until both let go",
       {Press(kMouseLeft, 1), Press(kKeyL, 1), Release(kMouseLeft), Drawn(1), Idle(1), Release(kKeyL), Idle(0)}},
      {"the keys let go when the window loses the keyboard",
       {Press(kKeyL, 1), Press(kKeyR, 2), Press(kMouseRight, 2), {S::kReleaseKeys, 0}, Drawn(3), Idle(3),
        Idle(2)}},
      {"sources out of range are ignored", {Press(-1, 1), Press(pc::ButtonInput::kSources, 4), Drawn(0)}},
  };
  PlayButtonCases(cases, true);
}

// Two buttons pressed some milliseconds apart, as people press them together, are one chord; a lone press is
// seen once the chord's wait is over, or at its release.
TEST(WindowButtons, APressJoinedWithinTheChordWaitCountsAsTheTwoTogether) {
  constexpr int kMouseLeft = 0, kMouseRight = 1, kKeyL = 5, kKeyR = 6;
  using S = ButtonStep;
  auto Press = [](int source, uint16_t button) { return S{S::kPress, source, button}; };
  auto Release = [](int source) { return S{S::kRelease, source}; };
  auto Wait = [](int milliseconds) { return S{S::kWait, milliseconds}; };
  auto Drawn = [](uint16_t expected) { return S{S::kPoll, 0, expected}; };
  auto Idle = [](uint16_t expected) { return S{S::kPoll, 1, expected}; };
  const int wait = static_cast<int>(pc::ButtonInput::kChordWait.count());
  PlayButtonCases(
      {
          {"right, then left 30 ms later: never right alone",
           {Press(kMouseRight, 2), Drawn(0), Wait(10), Idle(0), Wait(20), Press(kMouseLeft, 1), Drawn(3)}},
          {"a key and the mouse make a chord too", {Press(kKeyR, 2), Wait(30), Idle(0), Press(kMouseLeft, 1), Idle(3)}},
          {"a lone press: seen when the wait is over, not before",
           {Press(kMouseLeft, 1), Wait(wait - 1), Idle(0), Wait(1), Idle(1), Idle(1), Drawn(0)}},
          {"the second button after the wait: the first alone, then the two",
           {Press(kMouseRight, 2), Wait(wait), Drawn(2), Wait(20), Press(kMouseLeft, 1), Drawn(3)}},
          {"a short press is seen at its release", {Press(kMouseRight, 2), Wait(10), Release(kMouseRight), Drawn(2)}},
          {"one button from a key and the mouse is no chord: it waits on",
           {Press(kMouseLeft, 1), Wait(20), Press(kKeyL, 1), Idle(0), Wait(wait - 20), Idle(1)}},
          {"a second press of one button held long is seen at once",
           {Press(kMouseLeft, 1), Wait(wait), Drawn(1), Drawn(0), Press(kKeyL, 1), Drawn(1)}},
      },
      false);
}

// A file created is not yet a picture: the title changes when it is complete, and again when it is deleted.
TEST(WindowTitle, TellsTheSeedAndTheLastPictureSavedOrDeleted) {
  pc::WindowTitle title("landgen", 4294967295u);
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 4294967295");
  EXPECT_FALSE(title.FileChanged(pc::FileChange::kCreated, "PIC2ABCD.BMP"));
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 4294967295");
  EXPECT_TRUE(title.FileChanged(pc::FileChange::kCompleted, "PIC2ABCD.BMP"));
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 4294967295 \u00B7 saved PIC2ABCD.BMP");
  EXPECT_FALSE(title.FileChanged(pc::FileChange::kCreated, "PIC2EFGH.BMP"));
  EXPECT_TRUE(title.FileChanged(pc::FileChange::kDeleted, "PIC2EFGH.BMP"));
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 4294967295 \u00B7 deleted PIC2EFGH.BMP");
}

// X11's legacy title is Latin-1: the middle dot and the rest of Latin-1 become one byte each, and whatever
// is beyond it or no UTF-8 at all one '?', without swallowing the characters after it.
TEST(WindowTitle, Latin1ForTheLegacyTitle) {
  const struct {
    std::string utf8, latin1;
  } cases[] = {
      {"plasmagen \u00B7 seed 7", "plasmagen \xB7 seed 7"},
      {"\u0080\u00E9\u00FF", "\x80\xE9\xFF"},
      {"a\u20ACb\U0001F600c", "a?b?c"},     // beyond Latin-1: three and four bytes
      {"a\xC3", "a?"},                       // cut off
      {"a\xB7" "b\xC0\x80" "c", "a?b?c"},  // a stray continuation; an overlong NUL
      {"a\xC3(b", "a?(b"},                   // a lead without its continuation
      {"", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(pc::Latin1(test.utf8), test.latin1) << test.utf8;
}

// A picture that could not be saved is told until the next picture's news; the failed file's deletion is
// none.
TEST(WindowTitle, TellsAPictureThatCouldNotBeSaved) {
  pc::WindowTitle title("landgen", 7);
  EXPECT_FALSE(title.FileChanged(pc::FileChange::kCreated, "PIC2ABCD.BMP"));
  title.SaveFailed("PIC2ABCD.BMP");
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 7 \u00B7 could not save PIC2ABCD.BMP");
  EXPECT_FALSE(title.FileChanged(pc::FileChange::kDeleted, "PIC2ABCD.BMP"));
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 7 \u00B7 could not save PIC2ABCD.BMP");
  EXPECT_TRUE(title.FileChanged(pc::FileChange::kCompleted, "PIC2EFGH.BMP"));
  EXPECT_EQ(title.text(), "landgen \u00B7 seed 7 \u00B7 saved PIC2EFGH.BMP");
}

}  // namespace
