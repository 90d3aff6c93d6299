// --seeds and --seed-list: one process runs the same script or count for every seed in turn, and each seed's
// pictures are, byte for byte and name for name, those of a run of that seed alone. The summary counts the
// whole range, and a request to quit ends the range, not only the seed it came in.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <ostream>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using robustness::Finished;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

using Files = std::map<std::string, std::vector<uint8_t>>;

struct Left {
  Finished run;
  Files files;
};

// A headless run in a folder of its own, and every file it left there.
Left RunHeadlessIn(const std::string& program, const std::vector<std::string>& settings) {
  ScratchFolder work;
  std::vector<std::string> argv{program, "--headless"};
  argv.insert(argv.end(), settings.begin(), settings.end());
  Left left{RunToEnd(argv, work.path()), {}};
  for (const auto& name : FolderEntries(work.path())) left.files[name] = ReadFile(work.path() / name);
  return left;
}

struct RangeCase {
  std::string name;
  std::string program;
  std::vector<std::string> settings;  // besides the seeds
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.name; }

class SeedRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(SeedRanges, MakeEachSeedsPicturesAsItsRunAlone) {
  const RangeCase& c = GetParam();
  auto ranged = c.settings;
  ranged.insert(ranged.end(), {"--seeds", "3-5"});
  const Left range = RunHeadlessIn(c.program, ranged);

  Files alone;
  std::string aloneOut;
  for (const char* seed : {"3", "4", "5"}) {
    auto settings = c.settings;
    settings.insert(settings.end(), {"--seed", seed});
    const Left run = RunHeadlessIn(c.program, settings);
    ASSERT_EQ(run.run.exitCode, 0) << run.run.err;
    ASSERT_FALSE(run.files.empty());
    alone.insert(run.files.begin(), run.files.end());
    aloneOut += run.run.out;
  }
  ASSERT_TRUE(range.run.ended);
  EXPECT_EQ(range.run.exitCode, 0) << range.run.err;
  EXPECT_EQ(range.run.err, "");
  EXPECT_EQ(range.run.out, aloneOut) << "each seed's run says what it says alone";
  ASSERT_EQ(range.files.size(), alone.size());
  for (const auto& [name, bytes] : alone) {
    ASSERT_TRUE(range.files.contains(name)) << name << " is missing from the range";
    EXPECT_TRUE(range.files.at(name) == bytes) << name << " differs from the run of its seed alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeedRanges,
    testing::Values(RangeCase{"PlasmagenCountedAndNamed", PLASMAGEN_PROGRAM,
                              {"--count", "2", "--name", "{program}-{seed}-{n}"}},
                    RangeCase{"LandgenScriptedInItsOwnNames", LANDGEN_PROGRAM,
                              {"--buttons", "0*480,1,0*480,2,0"}},
                    RangeCase{"TilegenAsPng", TILEGEN_PROGRAM,
                              {"--count", "3", "--format", "png", "--name", "t-{seed}-{n:03}"}}),
    [](const auto& info) { return info.param.name; });

// The seeds of a list run in its order; without {seed} in the template a later seed's names are taken
// already, and its pictures get suffixes, as a name taken by any earlier file does.
TEST(SeedList, RunsInItsOrderAndATakenNameGetsASuffix) {
  ScratchFolder lists;
  const fs::path list = lists.path() / "seeds";
  std::ofstream(list) << "9\n2\n";
  const Left range = RunHeadlessIn(PLASMAGEN_PROGRAM, {"--seed-list", list.string(), "--count", "2", "--name", "x-{n}"});
  const Left nine = RunHeadlessIn(PLASMAGEN_PROGRAM, {"--seed", "9", "--count", "2", "--name", "x-{n}"});
  const Left two = RunHeadlessIn(PLASMAGEN_PROGRAM, {"--seed", "2", "--count", "2", "--name", "x-{n}"});

  ASSERT_EQ(range.run.exitCode, 0) << range.run.err;
  ASSERT_EQ(range.files.size(), 4u);
  EXPECT_TRUE(range.files.at("x-1.BMP") == nine.files.at("x-1.BMP"));
  EXPECT_TRUE(range.files.at("x-2.BMP") == nine.files.at("x-2.BMP"));
  EXPECT_TRUE(range.files.at("x-1-2.BMP") == two.files.at("x-1.BMP"));
  EXPECT_TRUE(range.files.at("x-2-2.BMP") == two.files.at("x-2.BMP"));
  EXPECT_FALSE(nine.files.at("x-1.BMP") == two.files.at("x-1.BMP"));
}

// The summary is the range's, whatever seed fell short: here each seed's script runs out after one picture.
TEST(SeedRangeSummary, CountsTheWholeRange) {
  const Left whole = RunHeadlessIn(PLASMAGEN_PROGRAM, {"--seeds", "1-3", "--count", "2", "--quiet", "--verbose"});
  EXPECT_EQ(whole.run.exitCode, 0);
  EXPECT_NE(whole.run.err.find("plasmagen: 6 pictures saved in "), std::string::npos) << whole.run.err;

  const Left fallingShort =
      RunHeadlessIn(PLASMAGEN_PROGRAM, {"--seeds", "1-3", "--count", "2", "--buttons", "0*479,2,0"});
  EXPECT_EQ(fallingShort.run.exitCode, 1);
  EXPECT_EQ(fallingShort.files.size(), 3u);
  EXPECT_NE(fallingShort.run.err.find("plasmagen: 3 of 6 pictures saved in "), std::string::npos)
      << fallingShort.run.err;
}

// A request to quit in the middle of four billion seeds ends the run there, every picture kept whole.
TEST(SeedRangeQuit, EndsTheWholeRange) {
  ScratchFolder work;
  ChildProcess child({PLASMAGEN_PROGRAM, "--headless", "--seeds", "0-4294967295", "--count", "1"}, work.path());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && FolderEntries(work.path()).size() < 3 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  child.Signal(SIGTERM);
  const Finished run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended) << "the range went on after the request to quit";
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto files = FolderEntries(work.path());
  EXPECT_GE(files.size(), 3u);
  for (const auto& name : files) EXPECT_EQ(ReadFile(work.path() / name).size(), 921654u) << name;
}

}  // namespace
