// Batches that used to run for ever: once the button script is used up and its last state can keep nothing
// more, the program ends through its own ending, exit code 0, with one line that says so and every picture it
// kept whole. A last state that keeps pictures goes on. Each run has the harness's time limit, so a hang fails.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr std::size_t kPictureBytes = 921654;
constexpr const char* kNothingKept = "the button script ran out and its last state keeps no picture";
constexpr const char* kWaiting = "the button script ran out while the program waited for a button it would never get";

struct UsedUpScript {
  std::string name;
  std::string program;
  std::vector<std::string> settings;  // after --headless --seed 5
  const char* reason;
  std::string keptPrefix;  // the picture left in the folder; none when empty
  std::size_t keptBytes = kPictureBytes;
};

std::ostream& operator<<(std::ostream& out, const UsedUpScript& c) { return out << c.name; }

class UsedUpScripts : public testing::TestWithParam<UsedUpScript> {};

TEST_P(UsedUpScripts, EndThroughTheProgramsOwnEndingWithOneLine) {
  const UsedUpScript& c = GetParam();
  ScratchFolder work, outside;
  const fs::path shot = outside.path() / "shot.bmp";
  std::vector<std::string> argv{c.program, "--headless", "--seed", "5", "--screenshot", shot.string()};
  argv.insert(argv.end(), c.settings.begin(), c.settings.end());

  const auto run = RunToEnd(argv, work.path());

  ASSERT_TRUE(run.ended) << "still running at the time limit";
  EXPECT_EQ(run.exitCode, 0);
  const std::string program = fs::path(c.program).filename();
  EXPECT_EQ(run.err, program + ": " + c.reason + "; ended as on a request to quit\n");
  // The screenshot is written only by the normal end.
  EXPECT_EQ(ReadFile(shot).size(), kPictureBytes);
  const auto files = FolderEntries(work.path());
  if (c.keptPrefix.empty()) {
    EXPECT_EQ(files, std::vector<std::string>{});
  } else {
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with(c.keptPrefix)) << files[0];
    EXPECT_EQ(ReadFile(work.path() / files[0]).size(), c.keptBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsedUpScripts,
    testing::Values(
        // A script of 0: one picture drawn, nothing kept.
        UsedUpScript{"PlasmagenScriptOfZero", PLASMAGEN_PROGRAM, {"--buttons", "0"}, kNothingKept, ""},
        UsedUpScript{"ScenegenScriptOfZero", SCENEGEN_PROGRAM, {"--buttons", "0"}, kNothingKept, ""},
        UsedUpScript{"PlasmagenSevenForEver", PLASMAGEN_PROGRAM, {"--buttons", "7"}, kNothingKept, ""},
        UsedUpScript{"PlasmagenOneSavedThenNone", PLASMAGEN_PROGRAM, {"--buttons", "0*479,2,0"}, kNothingKept, "MEG"},
        // A group that ends the script: its last state is the one repeated.
        UsedUpScript{"PlasmagenGroupsThenNone", PLASMAGEN_PROGRAM, {"--buttons", "((0*479,2)*1,(0))"}, kNothingKept,
                     "MEG"},
        UsedUpScript{"LandgenGroupedRows", LANDGEN_PROGRAM, {"--buttons", "(0*48)*10"}, kWaiting, "PIC2"},
        UsedUpScript{"PlasmagenAtGranularityZero", PLASMAGEN_PROGRAM, {"--granularity", "0", "--buttons", "0"}, kNothingKept,
                     ""},
        // The landscape finished under the script is kept; then landgen waits for a button.
        UsedUpScript{"LandgenAfterAFinishedLandscape", LANDGEN_PROGRAM, {"--buttons", "0"}, kWaiting, "PIC2"},
        // Right ends landgen, which then waits in text mode for a release that never comes.
        UsedUpScript{"LandgenWaitingForTheRelease", LANDGEN_PROGRAM, {"--buttons", "2*10,3"}, kWaiting, ""},
        // Left at every row: each landscape is interrupted after one row and deleted.
        UsedUpScript{"LandgenInterruptedForEver", LANDGEN_PROGRAM, {"--buttons", "1"}, kNothingKept, ""},
        UsedUpScript{"TilegenWaitingAfterATile", TILEGEN_PROGRAM, {"--buttons", "0"}, kWaiting, ""},
        UsedUpScript{"TilegenNextTileForEver", TILEGEN_PROGRAM, {"--buttons", "1"}, kNothingKept, ""},
        UsedUpScript{"TilegenOneSavedThenWaiting", TILEGEN_PROGRAM, {"--buttons", "2,0"}, kWaiting, "sma",
                     54 + 64 * 64 * 3}),
    [](const auto& info) { return info.param.name; });

// A last state that saves a picture every cycle is a batch without an end, as documented.
TEST(UsedUpScript, ThatKeepsSavingGoesOnUntilAskedToQuit) {
  ScratchFolder work;
  ChildProcess child({PLASMAGEN_PROGRAM, "--headless", "--seed", "5", "--buttons", "2"}, work.path());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && FolderEntries(work.path()).size() < 20 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(child.Running()) << "ended though every cycle saves a picture";
  child.Signal(SIGTERM);

  const auto run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_GE(FolderEntries(work.path()).size(), 20u);
}

}  // namespace
