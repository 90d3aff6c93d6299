// Ending from outside: a real signal to a running headless program ends it through its own ending, with every
// file it wrote complete.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"
#include "toolkit/picturefile.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using robustness::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr std::size_t kPictureBytes = 921654;
constexpr const char* kProbeLine = "Vesa Mode 640x400:64 KB Gran.\n";

// Waits until the folder holds something, which a save in progress already does.
bool AwaitFirstEntry(const fs::path& folder, ChildProcess& child) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && std::chrono::steady_clock::now() < end) {
    if (!fs::is_empty(folder)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void ExpectCompletePicture(const fs::path& path) {
  const auto bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), kPictureBytes) << path;
  const auto header = toolkit::PictureHeader(640, 480);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << path;
}

struct QuitSignals {
  std::string name;
  std::vector<int> signals;  // sent back to back
};

std::ostream& operator<<(std::ostream& out, const QuitSignals& c) { return out << c.name; }

class QuitSignalsToPlasmagen : public testing::TestWithParam<QuitSignals> {};

// Thirty saves in a row, then pictures without end: the signal lands in a save or soon after one.
TEST_P(QuitSignalsToPlasmagen, FinishTheSaveInProgressAndEndNormally) {
  ScratchFolder work, outside;
  const fs::path shot = outside.path() / "shot.bmp";
  ChildProcess child({PLASMAGEN_PROGRAM, "--headless", "--seed", "7", "--buttons", "2*30,0", "--screenshot",
                      shot.string()},
                     work.path());
  ASSERT_TRUE(AwaitFirstEntry(work.path(), child)) << "no save began";
  for (const int signal : GetParam().signals) child.Signal(signal);

  const auto run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended) << "still running long after the signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kProbeLine);
  EXPECT_EQ(run.err, "");
  const auto files = FolderEntries(work.path());
  EXPECT_GE(files.size(), 1u);
  for (const auto& name : files) ExpectCompletePicture(work.path() / name);
  EXPECT_EQ(ReadFile(shot).size(), kPictureBytes) << "the normal end writes the screenshot";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignalsToPlasmagen,
                         testing::Values(QuitSignals{"Interrupt", {SIGINT}}, QuitSignals{"Terminate", {SIGTERM}},
                                         QuitSignals{"HangUp", {SIGHUP}},
                                         QuitSignals{"InterruptTwice", {SIGINT, SIGINT}},
                                         QuitSignals{"InterruptThenTerminate", {SIGINT, SIGTERM}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
