#include "tilegen/run_loop.h"

#include <array>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless_run.h"
#include "tilegen/tile_synthesis.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/random.h"

namespace {

using testing_support::RunHeadless;
using testing_support::RunResult;

constexpr uint32_t kSeed = 7;
constexpr int kTileFileBytes = 12342;

pc::MachineConfig SeededConfig() {
  pc::MachineConfig config;
  config.fixedClock = kSeed;
  config.recordCalls = true;
  return config;
}

uint32_t SeedAfter(uint64_t draws) {
  uint32_t seed = kSeed;
  for (uint64_t i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// The tile in the top-left corner of the wall, as a file would hold it: rows 63 up to 0, blue, green, red.
std::vector<uint8_t> ShownTileBottomUp(const RunResult& run) {
  std::vector<uint8_t> bytes;
  for (int r = 63; r >= 0; --r) {
    const uint8_t* row = run.frame.data() + 1920 * r + 3 * 320;
    bytes.insert(bytes.end(), row, row + 3 * 64);
  }
  return bytes;
}

int Polls(const RunResult& run) {
  int polls = 0;
  for (const pc::IntrCall& call : run.calls) polls += call.number == 0x33 && call.in.ax == 0x0003;
  return polls;
}

TEST(TileRunLoop, ButtonStatesDecideTheDrawsTheFilesAndThePolls) {
  // 128 for every new set, 4096 for every tile, 5 for every file name.
  constexpr uint64_t kStart = 128, kTile = 4096, kSet = 128, kName = 5;
  struct Case {
    const char* buttons;
    uint64_t draws;
    size_t files;
    int polls;
  };
  const Case cases[] = {
      {"3", kStart + kTile + kSet, 0, 1},                                   // ends after one more set
      {"0*5,3", kStart + kTile + kSet, 0, 6},                               // the wait polls until a button is down
      {"1,3", kStart + 2 * (kTile + kSet), 0, 2},                           // left: one set
      {"4,3", kStart + 2 * (kTile + kSet), 0, 2},                           // middle: revert, then one set
      {"5,3", kStart + 2 * (kTile + kSet), 0, 2},                           // combinations act like the left button
      {"6,3", kStart + 2 * (kTile + kSet), 0, 2},
      {"7,3", kStart + 2 * (kTile + kSet), 0, 2},
      {"2,3", kStart + (kTile + kName + kSet) + (kTile + kSet), 1, 2},      // right: a name, then one set
      {"2*3,3", kStart + 3 * (kTile + kName + kSet) + (kTile + kSet), 3, 4},  // held: every tile saved
  };
  for (const Case& c : cases) {
    const auto run = RunHeadless(tilegen::Main, SeededConfig(), c.buttons);
    EXPECT_EQ(run.exitCode, 0) << c.buttons;
    EXPECT_EQ(run.output, "Vesa Mode 640x400:64 KB Gran.\n") << c.buttons;
    EXPECT_EQ(toolkit::State().randomSeed, SeedAfter(c.draws)) << c.buttons;
    EXPECT_EQ(run.files.size(), c.files) << c.buttons;
    EXPECT_EQ(Polls(run), c.polls) << c.buttons;
    ASSERT_FALSE(run.calls.empty());
    const pc::IntrCall& last = run.calls.back();
    EXPECT_TRUE(last.number == 0x10 && last.in.ax == 0x0003) << c.buttons << ": ends in text mode 3";
  }
}

TEST(TileRunLoop, HeldRightButtonSavesEveryTileUnderANewName) {
  const auto run = RunHeadless(tilegen::Main, SeededConfig(), "2*4,3");
  ASSERT_EQ(run.files.size(), 4u);
  std::set<std::string> tiles;
  for (const auto& [name, bytes] : run.files) {
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.substr(0, 3), "sma");
    EXPECT_EQ(name.substr(8), ".BMP");
    for (char letter : name.substr(3, 5)) EXPECT_TRUE(letter >= 'A' && letter <= 'X') << name;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kTileFileBytes)) << name;
    const auto header = toolkit::PictureHeader(64, 64);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << name;
    tiles.emplace(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(tiles.size(), 4u) << "each save holds its own tile";
}

TEST(TileRunLoop, SavedTileIsTheShownTileBottomRowFirst) {
  // The same seed shows the same first tile; with "3" it stays on screen to the end.
  const auto shown = RunHeadless(tilegen::Main, SeededConfig(), "3");
  const auto saved = RunHeadless(tilegen::Main, SeededConfig(), "2,3");
  ASSERT_EQ(saved.files.size(), 1u);
  const std::vector<uint8_t>& file = saved.files.begin()->second;
  ASSERT_EQ(file.size(), static_cast<size_t>(kTileFileBytes));
  const std::vector<uint8_t> expected = ShownTileBottomUp(shown);
  // Rows 0 and 63 must differ, or a file written top-down would pass.
  ASSERT_NE(std::memcmp(expected.data(), expected.data() + 63 * 192, 192), 0);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 54));
  // First the texel of row 63, column 0; last that of row 0, column 63.
  const uint8_t* row63 = shown.frame.data() + 1920 * 63 + 3 * 320;
  const uint8_t* row0End = shown.frame.data() + 3 * 383;
  EXPECT_TRUE(std::equal(row63, row63 + 3, file.begin() + 54));
  EXPECT_TRUE(std::equal(row0End, row0End + 3, file.end() - 3));
}

TEST(TileRunLoop, CombinedButtonsActLikeTheLeftButtonAndMiddleReverts) {
  const auto left = RunHeadless(tilegen::Main, SeededConfig(), "1,3");
  for (const char* buttons : {"5,3", "6,3", "7,3"}) {
    const auto combined = RunHeadless(tilegen::Main, SeededConfig(), buttons);
    EXPECT_EQ(combined.frame, left.frame) << buttons;
  }
  const auto middle = RunHeadless(tilegen::Main, SeededConfig(), "4,3");
  EXPECT_NE(middle.frame, left.frame);
}

TEST(TileRunLoop, SetAfterTheMiddleButtonIsDrawnFromTheRestoredOneAndShown) {
  // Second tile: left; third tile: middle, which brings back the first set before the next is drawn.
  const auto run = RunHeadless(tilegen::Main, SeededConfig(), "1,4,3");
  // The ending draws one more set, so the shown set is now the backup.
  toolkit::TileParamBank shownSet{};
  for (int i = 0; i < 128; ++i) shownSet[i] = tilegen::Program().paramBank[128 + i];

  toolkit::TileParamBank expected{};
  toolkit::State().randomSeed = kSeed;
  toolkit::NewParams(expected);  // the first set
  toolkit::State().randomSeed = SeedAfter(128 + 4096 + 128 + 4096);
  toolkit::NewParams(expected);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(shownSet[i], expected[i]) << "entry " << i;

  tilegen::Program().paramBank = shownSet;
  tilegen::SynthesiseTile();
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      const uint8_t* p = run.frame.data() + 1920 * r + 3 * (320 + c);
      const tilegen::Texel& texel = tilegen::Program().tileTable.at(r, c);
      ASSERT_EQ((std::array<uint8_t, 3>{p[2], p[1], p[0]}), (std::array<uint8_t, 3>{texel.red, texel.green, texel.blue}))
          << r << "," << c;
    }
}

}  // namespace
