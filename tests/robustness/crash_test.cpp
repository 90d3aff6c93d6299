// A process killed at a random moment, as a crash or a power cut would stop it: no short picture under a
// picture name, and nothing else left behind. landgen's landscape is named while drawn by design: what
// remains of it starts with a header that gives the full size.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr std::size_t kPictureBytes = 921654;

struct Batch {
  const char* name;
  const char* program;
  const char* buttons;
  bool namedWhileDrawn;
};

// Once the first picture has a name, the kill comes at a random moment within as long again: somewhere in a
// later save, whatever the speed of the build and the machine.
TEST(KilledBatches, LeaveOnlyWholePictures) {
  const Batch batches[] = {
      {"plasmagen", PLASMAGEN_PROGRAM, "2*100000", false},
      {"scenegen", SCENEGEN_PROGRAM, "0*479,2", false},
      {"landgen", LANDGEN_PROGRAM, "0", true},
  };
  std::mt19937 random(20261223);
  for (const Batch& batch : batches) {
    for (int round = 0; round < 15; ++round) {
      ScratchFolder folder;
      const auto start = std::chrono::steady_clock::now();
      ChildProcess child({batch.program, "--headless", "--seed", std::to_string(round), "--buttons", batch.buttons},
                         folder.path());
      while (fs::is_empty(folder.path()) && child.Running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
      const auto first = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (first.count() + 1)));
      child.Signal(SIGKILL);
      child.Wait();
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename();
        names.push_back(name);
        EXPECT_EQ(entry.path().extension(), ".BMP") << batch.name << " round " << round << " left " << name;
        const auto bytes = ReadFile(entry.path());
        if (batch.namedWhileDrawn) {
          ASSERT_GE(bytes.size(), 54u) << batch.name << " round " << round << ": " << name;
          EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24, static_cast<int>(kPictureBytes));
        } else {
          EXPECT_EQ(bytes.size(), kPictureBytes) << batch.name << " round " << round << ": " << name;
        }
      }
      EXPECT_FALSE(names.empty()) << batch.name << " round " << round << " ended before its first picture";
    }
  }
}

}  // namespace
