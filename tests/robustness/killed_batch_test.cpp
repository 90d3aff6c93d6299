// SIGKILL, which no program can answer, at moments spread over a batch: whatever the kill leaves under a
// picture's name is that picture whole, byte for byte as the uninterrupted run made it, and nothing else is
// left in the folder. landgen's landscape in progress above all, which it writes while drawing it. A fine
// picture (--scale) is named only after its picture: a kill between the two leaves the picture alone, never
// the fine picture.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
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

// Twelve landscapes kept one after another, each left with the left button, and then the end.
std::string TwelveLandscapes() {
  std::string buttons;
  for (int i = 0; i < 12; ++i) buttons += "0*480,1,";
  return buttons + "0*480,2,0";
}

struct KilledBatch {
  std::string name;
  const char* program;
  std::string buttons;
  std::vector<int> killAfterMicroseconds;  // one run killed at each
  std::vector<std::string> settings = {};   // after the buttons
};

std::ostream& operator<<(std::ostream& out, const KilledBatch& c) { return out << c.name; }

class KilledBatches : public testing::TestWithParam<KilledBatch> {};

TEST_P(KilledBatches, LeaveOnlyWholePicturesOfTheUninterruptedRun) {
  const KilledBatch& c = GetParam();
  std::vector<std::string> argv{c.program, "--headless", "--seed", "5", "--buttons", c.buttons};
  argv.insert(argv.end(), c.settings.begin(), c.settings.end());
  ScratchFolder plainWork;
  ASSERT_EQ(RunToEnd(argv, plainWork.path()).exitCode, 0);
  std::map<std::string, std::vector<uint8_t>> plain;
  for (const auto& name : FolderEntries(plainWork.path())) plain[name] = ReadFile(plainWork.path() / name);

  int killedWhileRunning = 0;
  for (const int delay : c.killAfterMicroseconds) {
    ScratchFolder work;
    {
      ChildProcess child(argv, work.path());
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      killedWhileRunning += child.Running();
      child.Signal(SIGKILL);
      child.Wait();
    }
    const std::vector<std::string> left = FolderEntries(work.path());
    for (const auto& name : left) {
      const auto found = plain.find(name);
      ASSERT_NE(found, plain.end()) << name << " left by the kill after " << delay << " µs";
      EXPECT_EQ(ReadFile(work.path() / name), found->second) << name << " killed after " << delay << " µs";
      if (const std::size_t at = name.find('@'); at != std::string::npos) {
        const std::string stem = name.substr(0, at) + ".";
        EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const std::string& other) { return other.starts_with(stem); }))
            << name << " left without its picture by the kill after " << delay << " µs";
      }
    }
  }
  EXPECT_GT(killedWhileRunning, 0) << "every run had ended before its kill";
}

std::vector<int> Spread(int from, int to, int count) {
  std::vector<int> delays;
  for (int i = 0; i < count; ++i) delays.push_back(from + (to - from) * i / (count - 1));
  return delays;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledBatches,
    testing::Values(KilledBatch{"LandgenEveryFewMilliseconds", LANDGEN_PROGRAM, TwelveLandscapes(),
                                Spread(2000, 100000, 40)},
                    KilledBatch{"PlasmagenEveryFewMilliseconds", PLASMAGEN_PROGRAM, "2*40,3",
                                Spread(2000, 60000, 30)},
                    KilledBatch{"ScenegenEveryFewMilliseconds", SCENEGEN_PROGRAM, "2*40,3",
                                Spread(2000, 60000, 30)},
                    KilledBatch{"TilegenFinePictures", TILEGEN_PROGRAM, "2*30,3", Spread(2000, 80000, 40),
                                {"--scale", "4"}},
                    KilledBatch{"PlasmagenNamedFinePictures", PLASMAGEN_PROGRAM, "2*20,3", Spread(2000, 120000, 40),
                                {"--scale", "2", "--format", "png", "--name", "{program}-{n}"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
