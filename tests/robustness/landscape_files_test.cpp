// landgen writes every landscape while drawing it: a taken name is stepped around, the delete of an interrupted
// landscape removes only its own file, and a refused write leaves no short file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "landgen/run_loop.h"
#include "tests/support/headless_run.h"

namespace {

using testing_support::RunHeadless;
using testing_support::RunResult;
using testing_support::ScratchFolder;

// Planted as the content of each taken name, so a landscape written over it shows up as a byte
// difference.
constexpr std::string_view kOlder = "an older landscape";

// Each run starts from the same fixed clock, so names and pixels repeat and a hindered run can be
// compared byte for byte with a plain one.
pc::MachineConfig SeedThree() {
  pc::MachineConfig config;
  config.fixedClock = 3;  // the first name is PIC2CMVJ
  return config;
}

struct TakenLandscape {
  std::string name;
  std::string buttons;
  std::vector<std::string> taken;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const TakenLandscape& c) { return out << c.name; }

class TakenLandscapeNames : public testing::TestWithParam<TakenLandscape> {};

// Every landscape the plain run keeps is kept under the first free suffix instead; nothing else changes.
TEST_P(TakenLandscapeNames, AreSteppedAroundAndOnlyTheOwnFileIsDeleted) {
  const TakenLandscape& c = GetParam();
  const RunResult plain = RunHeadless(landgen::Main, SeedThree(), c.buttons);
  ScratchFolder folder;
  // The names must be taken before landgen starts, in the same folder the run is then given.
  for (const auto& name : c.taken) std::ofstream(folder.path() / name) << kOlder;

  const RunResult run = RunHeadless(landgen::Main, SeedThree(), c.buttons, folder.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, plain.output);
  EXPECT_EQ(run.frame, plain.frame);
  std::map<std::string, std::vector<uint8_t>> expected;
  // The planted files belong in the expected folder too. If the plain run keeps nothing, they are
  // all that may remain, unchanged.
  for (const auto& name : c.taken) expected[name] = std::vector<uint8_t>(kOlder.begin(), kOlder.end());
  for (const auto& [name, bytes] : plain.files) {
    const bool taken = std::find(c.taken.begin(), c.taken.end(), name) != c.taken.end();
    // Names here are eight characters plus ".BMP", so PIC2CMVJ.BMP becomes PIC2CMVJ-2.BMP. Without
    // the new name, this assignment would overwrite the planted entry of the map.
    expected[taken ? name.substr(0, 8) + "-2.BMP" : name] = bytes;
  }
  EXPECT_EQ(run.files, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenLandscapeNames,
    testing::Values(TakenLandscape{"Kept", "0*480,2,0", {"PIC2CMVJ.BMP"}},
                    TakenLandscape{"Interrupted", "0*100,1,2,0", {"PIC2CMVJ.BMP"}},
                    TakenLandscape{"InterruptedEarly", "0*5,1,0,2,0", {"PIC2CMVJ.BMP"}},
                    TakenLandscape{"InterruptedThenKeptUnderTheSameName", "0*100,1,3,0*480,2,0", {"PIC2CMVJ.BMP"}},
                    TakenLandscape{"KeptTwiceOnlyTheFirstNameTaken", "0*480,3,0*480,2,0", {"PIC2CMVJ.BMP"}}),
    [](const auto& info) { return info.param.name; });

struct RefusingDisk {
  std::string name;
  std::string buttons;
  bool readOnly = false;
  // Unset sets no limit. A picture takes 54 + 640 * 480 * 3 = 921654 bytes, so 921654 + 1920 * 50
  // holds one whole landscape and not quite fifty rows of the next, which fails well before its
  // 300 rows are drawn.
  std::optional<uint64_t> freeBytes;
  // Must not exceed the number of files the plain run keeps, since it advances an iterator over
  // them.
  std::size_t keptOfPlain = 0;  // how many of the plain run's files, in name order, must be there
  int complaints = 0;
};

std::ostream& operator<<(std::ostream& out, const RefusingDisk& c) { return out << c.name; }

class RefusingDisks : public testing::TestWithParam<RefusingDisk> {};

TEST_P(RefusingDisks, LeaveNoShortLandscapeAndTheRunGoesOnUnchanged) {
  const RefusingDisk& c = GetParam();
  const RunResult plain = RunHeadless(landgen::Main, SeedThree(), c.buttons);
  pc::MachineConfig config = SeedThree();
  config.diskReadOnly = c.readOnly;
  config.diskFreeBytes = c.freeBytes;

  // Capturing starts after the plain run, so only the hindered run's complaints are counted.
  testing::internal::CaptureStderr();
  const RunResult run = RunHeadless(landgen::Main, config, c.buttons);
  const std::string errors = testing::internal::GetCapturedStderr();

  // A refused save shows on standard error alone: exit code, output and last frame stay those of
  // the plain run.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, plain.output);
  EXPECT_EQ(run.frame, plain.frame);
  std::map<std::string, std::vector<uint8_t>> expected(plain.files.begin(),
                                                       std::next(plain.files.begin(), c.keptOfPlain));
  EXPECT_EQ(run.files, expected);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.complaints) << errors;
  // With complaints expected, the message must open standard error (position 0); with none, it
  // must not occur at all.
  EXPECT_EQ(errors.find("could not save PIC2"), c.complaints ? 0u : std::string::npos) << errors;
}

// Seed 3 with "0*480,3,0*480,2,0" keeps PIC2CMVJ and then PIC2WQQE, which sorts after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusingDisks,
    testing::Values(RefusingDisk{"WriteProtected", "0*480,3,0*480,2,0", true, {}, 0, 2},
                    RefusingDisk{"FullInTheSecond", "0*480,3,0*480,2,0", false, 921654 + 100000, 1, 1},
                    RefusingDisk{"FullInAnInterruptedOne", "0*480,3,0*300,1,2,0", false, 921654 + 1920 * 50, 1, 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
