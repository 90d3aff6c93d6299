// A real SIGINT to a headless landgen in the middle of a landscape: the landscape in progress is deleted as on
// an interruption, the kept one before it stays complete, and the program ends normally.

#include <gtest/gtest.h>

#include <csignal>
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

// One landscape kept, then landscapes of 470 rows each discarded, then one-row landscapes without end: from the
// second landscape on, the program is inside one nearly all the time.
std::string KeptThenDiscarded() {
  std::string buttons = "0*480,3";
  for (int i = 0; i < 200; ++i) buttons += ",0*470,1,3";
  return buttons;
}

TEST(QuitSignalToLandgen, DeletesTheLandscapeInProgressAndKeepsTheFinishedOne) {
  ScratchFolder plainWork, work;
  const auto plain =
      RunToEnd({LANDGEN_PROGRAM, "--headless", "--seed", "3", "--buttons", "0*480,2,0"}, plainWork.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const auto kept = FolderEntries(plainWork.path());
  ASSERT_EQ(kept.size(), 1u);

  ChildProcess child({LANDGEN_PROGRAM, "--headless", "--seed", "3", "--buttons", KeptThenDiscarded()}, work.path());
  // The kept landscape is named once it is whole, while the next one is drawn, unnamed until it is whole.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && FolderEntries(work.path()).empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(FolderEntries(work.path()).size(), 1u) << "no landscape was kept";
  child.Signal(SIGINT);

  const auto run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended) << "still running long after the signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderEntries(work.path()), kept);
  EXPECT_EQ(ReadFile(work.path() / kept[0]), ReadFile(plainWork.path() / kept[0]));
}

// The right button held on after the last landscape: landgen is back in text mode, waiting for the release
// (held by the script itself, which a used-up script would end on its own).
TEST(QuitSignalToLandgen, EndsTheWaitForTheReleaseOfAHeldButton) {
  ScratchFolder work;
  ChildProcess child({LANDGEN_PROGRAM, "--headless", "--seed", "3", "--buttons", "0*480,2*1000000000000"},
                     work.path());
  const fs::path kept = work.path() / "PIC2CMVJ.BMP";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && ReadFile(kept).size() < 921654 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(child.Running()) << "it should wait for the release";
  child.Signal(SIGINT);

  const auto run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended) << "still waiting for the release after the signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{"PIC2CMVJ.BMP"});
  EXPECT_EQ(ReadFile(kept).size(), 921654u);
}

}  // namespace
