// Every program on a disk that refuses its pictures, in-process: the machine knows each picture that could not
// be saved, and a batch told to end at the first one ends there through the program's own ending, with what it
// kept before it whole. Told to keep N, each program ends once it has.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "landgen/run_loop.h"
#include "plasmagen/run_loop.h"
#include "scenegen/run_loop.h"
#include "tests/support/headless_run.h"
#include "tilegen/run_loop.h"

namespace {

using testing_support::RunHeadless;

constexpr uint64_t kPictureBytes = 921654, kTileBytes = 12342;

struct ProgramRun {
  std::string name;
  int (*entry)();
  std::string fiveSaves;  // a script that saves five pictures and ends
  uint64_t pictureBytes;
  uint16_t quitButtons;  // the program's own ending
};

std::ostream& operator<<(std::ostream& out, const ProgramRun& c) { return out << c.name; }

const ProgramRun kPrograms[] = {
    {"plasmagen", plasmagen::Main, "2*5,3", kPictureBytes, 3},
    {"scenegen", scenegen::Main, "2*5,3", kPictureBytes, 3},
    {"tilegen", tilegen::Main, "2*5,3", kTileBytes, 3},
    {"landgen", landgen::Main, "(0*480,1)*4,0*480,2,0", kPictureBytes, 2},
};

class EveryProgram : public testing::TestWithParam<ProgramRun> {};

pc::MachineConfig SeedSeven(const ProgramRun& program) {
  pc::MachineConfig config;
  config.fixedClock = 7;
  config.quitButtons = program.quitButtons;
  return config;
}

TEST_P(EveryProgram, EndsAtTheFirstPictureThatCannotBeSavedWhenToldTo) {
  const ProgramRun& c = GetParam();
  struct Disk {
    const char* name;
    bool readOnly;
    std::optional<uint64_t> freeBytes;
    uint64_t kept;
  };
  // Room for one picture and a half: the second falls short.
  const Disk disks[] = {{"read-only", true, std::nullopt, 0}, {"full", false, c.pictureBytes * 3 / 2, 1}};
  for (const Disk& disk : disks) {
    for (const bool endAtFailedSave : {true, false}) {
      pc::MachineConfig config = SeedSeven(c);
      config.diskReadOnly = disk.readOnly;
      config.diskFreeBytes = disk.freeBytes;
      config.endAtFailedSave = endAtFailedSave;

      const auto run = RunHeadless(c.entry, config, c.fiveSaves);

      SCOPED_TRACE(std::string(disk.name) + (endAtFailedSave ? ", ending at the first" : ", going on"));
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.files.size(), disk.kept);
      EXPECT_EQ(run.keptFiles, disk.kept);
      for (const auto& [name, bytes] : run.files) EXPECT_EQ(bytes.size(), c.pictureBytes) << name;
      EXPECT_EQ(run.endedByFailedSave, endAtFailedSave);
      // Going on, every later picture fails as well on a disk that stays as it is.
      EXPECT_EQ(run.failedSaves, endAtFailedSave ? 1u : 5u - disk.kept);
    }
  }
}

TEST_P(EveryProgram, EndsOnceItHasKeptTheCount) {
  const ProgramRun& c = GetParam();
  for (const uint64_t count : {1u, 3u}) {
    pc::MachineConfig config = SeedSeven(c);
    config.keepCount = count;

    // The script would go on saving; the count ends the run.
    const auto run = RunHeadless(c.entry, config, c.name == "landgen" ? "(0*480,1)*100" : "2");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.countReached);
    EXPECT_EQ(run.keptFiles, count);
    EXPECT_EQ(run.files.size(), count);
    EXPECT_EQ(run.failedSaves, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(kPrograms),
                         [](const auto& info) { return info.param.name; });

}  // namespace
