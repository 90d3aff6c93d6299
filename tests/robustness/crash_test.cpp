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
  int killWithinMs;
  bool namedWhileDrawn;
};

TEST(KilledBatches, LeaveOnlyWholePictures) {
  const Batch batches[] = {
      {"plasmagen", PLASMAGEN_PROGRAM, "2*100000", 120, false},
      {"scenegen", SCENEGEN_PROGRAM, "0*479,2", 120, false},
      {"landgen", LANDGEN_PROGRAM, "0", 15, true},
  };
  std::mt19937 random(20261223);
  for (const Batch& batch : batches) {
    int pictures = 0;
    for (int round = 0; round < 15; ++round) {
      ScratchFolder folder;
      ChildProcess child({batch.program, "--headless", "--seed", std::to_string(round), "--buttons", batch.buttons},
                         folder.path());
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (batch.killWithinMs * 1000)));
      child.Signal(SIGKILL);
      child.Wait();
      for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename();
        EXPECT_EQ(entry.path().extension(), ".BMP") << batch.name << " round " << round << " left " << name;
        const auto bytes = ReadFile(entry.path());
        if (batch.namedWhileDrawn) {
          ASSERT_GE(bytes.size(), 54u) << batch.name << " round " << round << ": " << name;
          EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24, static_cast<int>(kPictureBytes));
        } else {
          EXPECT_EQ(bytes.size(), kPictureBytes) << batch.name << " round " << round << ": " << name;
        }
        ++pictures;
      }
    }
    // Killed at random, most rounds get some way into their pictures.
    EXPECT_GT(pictures, 5) << batch.name;
  }
}

}  // namespace
