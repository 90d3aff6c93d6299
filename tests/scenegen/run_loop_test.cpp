#include "scenegen/run_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "pc/run_entry.h"
#include "tests/support/headless_run.h"
#include "toolkit/random.h"

namespace {

using testing_support::RunHeadless;
using testing_support::RunResult;
using Pixel = std::array<uint8_t, 3>;  // blue, green, red, as both the frame and the file hold them

constexpr uint32_t kSeed = 5;
constexpr Pixel kBlack{0, 0, 0};

pc::MachineConfig SeededConfig() {
  pc::MachineConfig config;
  config.fixedClock = kSeed;
  return config;
}

const uint8_t* ScreenRow(const RunResult& run, int y) { return run.frame.data() + 1920 * y; }
const uint8_t* FileRow(const std::vector<uint8_t>& file, int y) { return file.data() + 54 + 1920 * (479 - y); }
Pixel At(const uint8_t* row, int x) { return {row[3 * x], row[3 * x + 1], row[3 * x + 2]}; }

// The first row of the band in column x: the band runs unbroken from there down to row 320.
int BandTop(const auto& row, int x, const Pixel& band) {
  int top = 320;
  while (top > 265 && At(row(top - 1), x) == band) --top;
  return top;
}

TEST(SceneRunLoop, SaveAfterTheLastRowKeepsGroundAndMountainsUnderANewSky) {
  const auto run = RunHeadless(scenegen::Main, SeededConfig(), "0*479,2,3");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.files.size(), 1u);
  // Named, not a structured binding: the lambdas below capture the file, which C++20 allows of a binding
  // only from clang 16 on.
  const std::string& name = run.files.begin()->first;
  const std::vector<uint8_t>& file = run.files.begin()->second;
  EXPECT_EQ(name.substr(0, 3), "Pic");
  EXPECT_EQ(name.size(), 12u);
  ASSERT_EQ(file.size(), 921654u);

  // Row 0 belongs to the next picture, which ended the run after its first row.
  const Pixel band = At(ScreenRow(run, 320), 0);
  EXPECT_NE(band, kBlack);
  for (int y = 320; y < 480; ++y)
    ASSERT_EQ(std::memcmp(ScreenRow(run, y), FileRow(file, y), 1920), 0) << "ground row " << y;
  int lowestTop = 320;
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(At(ScreenRow(run, 320), x), band) << "column " << x;
    const int top = BandTop([&](int y) { return ScreenRow(run, y); }, x, band);
    EXPECT_EQ(BandTop([&](int y) { return FileRow(file, y); }, x, band), top) << "column " << x;
    lowestTop = std::min(lowestTop, top);
  }
  EXPECT_LT(lowestTop, 300);

  int skyDifferences = 0;
  for (int y = 1; y < 265; ++y)
    for (int x = 0; x < 640; ++x) skyDifferences += At(ScreenRow(run, y), x) != At(FileRow(file, y), x);
  EXPECT_GT(skyDifferences, 264 * 640 * 9 / 10);
}

TEST(SceneRunLoop, SaveBeforeAnyPassReachedRow250HasABlackBandAndNoOffsets) {
  const auto run = RunHeadless(scenegen::Main, SeededConfig(), "2,3");
  ASSERT_EQ(run.files.size(), 1u);
  const auto& file = run.files.begin()->second;
  ASSERT_EQ(file.size(), 921654u);
  int lowestTop = 320;
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(At(FileRow(file, 320), x), kBlack) << "column " << x;
    lowestTop = std::min(lowestTop, BandTop([&](int y) { return FileRow(file, y); }, x, kBlack));
    // Row 321's factors are at most 1, so without an offset no channel passes 1.
    const Pixel ground = At(FileRow(file, 321), x);
    ASSERT_LE(*std::max_element(ground.begin(), ground.end()), 1) << "column " << x;
  }
  EXPECT_LT(lowestTop, 300);
  EXPECT_NE(At(FileRow(file, 100), 0), kBlack);
}

// A linear congruential step of the program's generator, to count draws.
uint32_t SeedAfter(uint64_t draws) {
  uint32_t seed = kSeed;
  for (uint64_t i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

TEST(SceneRunLoop, ButtonStatesDecideTheDrawsAndTheFiles) {
  // 128 for every new set, 3 for the ground colours of every picture, 5 for every file name.
  struct Case {
    const char* buttons;
    uint64_t draws;
    size_t files;
  };
  const Case cases[] = {
      {"3", 128 + 3 + 128, 0},                                  // ends after one more set
      {"0*319,3", 128 + 3 + 128, 0},                            // stops before row 320
      {"0*320,3", 128 + 3 + 128 + 128, 0},                      // row 320 drew a set
      {"0*480,3", 128 + (3 + 128 + 128) + (3 + 128), 0},        // a complete picture goes on at once
      {"1,3", 128 + (3 + 128 + 128) + (3 + 128), 0},            // left: two sets
      {"4,3", 128 + (3 + 128) + (3 + 128), 0},                  // middle: revert, then one set
      {"5,3", 128 + (3 + 128) + (3 + 128), 0},                  // combinations only abandon the picture
      {"6,3", 128 + (3 + 128) + (3 + 128), 0},
      {"7,3", 128 + (3 + 128) + (3 + 128), 0},
      {"2,3", 128 + (3 + 5 + 128 + 128 + 128) + (3 + 128), 1},  // right: name, the save's row 320, two sets
      {"2*3,3", 128 + 3 * (3 + 5 + 128 + 128 + 128) + (3 + 128), 3},  // held: a file after every first row
  };
  for (const Case& c : cases) {
    const auto run = RunHeadless(scenegen::Main, SeededConfig(), c.buttons);
    EXPECT_EQ(run.exitCode, 0) << c.buttons;
    EXPECT_EQ(toolkit::State().randomSeed, SeedAfter(c.draws)) << c.buttons;
    EXPECT_EQ(run.files.size(), c.files) << c.buttons;
  }
}

TEST(SceneRunLoop, SaveThatCannotBeWrittenDrawsTheSameNumbers) {
  const auto written = RunHeadless(scenegen::Main, SeededConfig(), "2,0*479,3");
  const uint32_t writtenSeed = toolkit::State().randomSeed;
  ASSERT_EQ(written.files.size(), 1u);

  testing_support::ScratchFolder scratch;
  pc::MachineConfig config = SeededConfig();
  config.currentDirectory = (scratch.path() / "missing").string();
  config.consoleOutput = [](std::string_view) {};
  std::string error;
  config.buttons = pc::ButtonScript::Parse("2,0*479,3", &error);
  pc::Machine machine(std::move(config), nullptr);
  {
    pc::MachineScope scope(machine);
    EXPECT_EQ(pc::RunOnMachine(machine, scenegen::Main).code, 0);
  }
  EXPECT_EQ(toolkit::State().randomSeed, writtenSeed);
  EXPECT_TRUE(std::equal(written.frame.begin(), written.frame.end(), machine.video().memory.begin()));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST(SceneRunLoop, AbandonedPictureLeavesTheOlderRowsBelowIt) {
  const auto complete = RunHeadless(scenegen::Main, SeededConfig(), "0*479,3");
  const auto abandoned = RunHeadless(scenegen::Main, SeededConfig(), "0*480,0*99,3");
  for (int y = 100; y < 480; ++y)
    ASSERT_EQ(std::memcmp(ScreenRow(complete, y), ScreenRow(abandoned, y), 1920), 0) << "row " << y;
  EXPECT_NE(std::memcmp(ScreenRow(complete, 0), ScreenRow(abandoned, 0), 1920 * 100), 0);
}

}  // namespace
