// --count N keeps N pictures the program's fastest way and ends through its own ending: the files, their bytes
// and the last screen are those of the button script that --help gives for it. With --buttons, the script
// steers and the count ends the run.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::Finished;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// A run in a folder of its own with a screenshot beside it, and what it left.
struct Kept {
  Finished run;
  std::vector<std::string> files;
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<uint8_t> screenshot;
};

Kept RunKeeping(const std::string& program, const std::vector<std::string>& settings) {
  ScratchFolder work, outside;
  std::vector<std::string> argv{program, "--headless", "--seed", "7", "--screenshot",
                                (outside.path() / "shot.bmp").string()};
  argv.insert(argv.end(), settings.begin(), settings.end());
  Kept kept{RunToEnd(argv, work.path()), FolderEntries(work.path()), {}, ReadFile(outside.path() / "shot.bmp")};
  for (const auto& name : kept.files) kept.bytes.push_back(ReadFile(work.path() / name));
  return kept;
}

struct CountCase {
  std::string name;
  std::string program;
  std::vector<std::string> settings;  // with --count
  std::string script;                 // the script that keeps as many, written out
  std::size_t files;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c) { return out << c.name; }

class Counts : public testing::TestWithParam<CountCase> {};

TEST_P(Counts, KeepWhatTheirScriptKeepsByteForByte) {
  const CountCase& c = GetParam();

  const Kept counted = RunKeeping(c.program, c.settings);
  const Kept scripted = RunKeeping(c.program, {"--buttons", c.script});

  ASSERT_TRUE(counted.run.ended) << "still running at the time limit";
  EXPECT_EQ(counted.run.exitCode, 0);
  EXPECT_EQ(counted.run.err, "") << "the count ends the run, not a used-up script";
  EXPECT_EQ(scripted.run.exitCode, 0);
  EXPECT_EQ(scripted.run.err, "");
  EXPECT_EQ(counted.files.size(), c.files);
  EXPECT_EQ(counted.files, scripted.files);
  EXPECT_TRUE(counted.bytes == scripted.bytes) << "the files differ";
  EXPECT_EQ(counted.screenshot.size(), 921654u);
  EXPECT_TRUE(counted.screenshot == scripted.screenshot) << "the last screens differ";
  EXPECT_EQ(counted.run.out, scripted.run.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Counts,
    testing::Values(CountCase{"PlasmagenOne", PLASMAGEN_PROGRAM, {"--count", "1"}, "2,3", 1},
                    CountCase{"PlasmagenThree", PLASMAGEN_PROGRAM, {"--count", "3"}, "2*3,3", 3},
                    CountCase{"ScenegenThree", SCENEGEN_PROGRAM, {"--count", "3"}, "2*3,3", 3},
                    CountCase{"TilegenFour", TILEGEN_PROGRAM, {"--count", "4"}, "2*4,3", 4},
                    CountCase{"LandgenOne", LANDGEN_PROGRAM, {"--count", "1"}, "0*480,2,0", 1},
                    CountCase{"LandgenThree", LANDGEN_PROGRAM, {"--count", "3"}, "(0*480,1)*2,0*480,2,0", 3},
                    // The same written out, without a group.
                    CountCase{"LandgenTwo", LANDGEN_PROGRAM, {"--count", "2"}, "0*480,1,0*480,2,0", 2},
                    // The script steers, the count ends the run where the written-out script ends it.
                    CountCase{"PlasmagenSavingForEver", PLASMAGEN_PROGRAM, {"--buttons", "2", "--count", "4"},
                              "2*4,3", 4},
                    CountCase{"ScenegenEveryOther", SCENEGEN_PROGRAM,
                              {"--buttons", "(0*479,1,2)*10", "--count", "2"}, "0*479,1,2,0*479,1,2,3", 2},
                    CountCase{"LandgenInterruptedThenKept", LANDGEN_PROGRAM,
                              {"--buttons", "(0*10,1,1,0*480,1)*5", "--count", "2"},
                              "0*10,1,1,0*480,1,0*10,1,1,0*480,2,0", 2}),
    [](const auto& info) { return info.param.name; });

// A script that runs out before the count is reached ends the run as any used-up script does, but a batch
// that kept fewer than it was asked for says so in its summary, wherever its standard error goes, and fails.
TEST(CountWithAScript, EndsWhenTheScriptCanKeepNothingMoreAndFails) {
  const Kept kept = RunKeeping(PLASMAGEN_PROGRAM, {"--buttons", "0*479,2,0", "--count", "5"});

  ASSERT_TRUE(kept.run.ended);
  EXPECT_EQ(kept.run.exitCode, 1);
  EXPECT_TRUE(kept.run.err.starts_with(
      "plasmagen: the button script ran out and its last state keeps no picture; ended as on a request to "
      "quit\nplasmagen: 1 of 5 pictures saved in "))
      << kept.run.err;
  EXPECT_EQ(kept.files.size(), 1u);
}

}  // namespace

namespace {

struct FirstRun {
  std::string name;
  std::string program;
};

std::ostream& operator<<(std::ostream& out, const FirstRun& c) { return out << c.name; }

class FirstRuns : public testing::TestWithParam<FirstRun> {};

// A headless run that asks for no picture keeps the one --count 1 keeps, and says where it went in one line;
// --quiet says nothing at all, the adapter line on standard output included.
TEST_P(FirstRuns, KeepWhatCountOneKeepsAndSayWhere) {
  const std::string program = GetParam().program;
  const Kept first = RunKeeping(program, {});
  const Kept quiet = RunKeeping(program, {"--quiet"});
  const Kept one = RunKeeping(program, {"--count", "1"});

  ASSERT_TRUE(first.run.ended);
  EXPECT_EQ(first.run.exitCode, 0);
  ASSERT_EQ(one.files.size(), 1u);
  EXPECT_EQ(first.files, one.files);
  EXPECT_TRUE(first.bytes == one.bytes) << "the picture differs from that of --count 1";
  EXPECT_EQ(first.run.err, std::filesystem::path(program).filename().string() + ": saved " + one.files[0] + "\n");
  EXPECT_EQ(first.run.out, one.run.out);
  EXPECT_EQ(quiet.run.exitCode, 0);
  EXPECT_EQ(quiet.files, one.files);
  EXPECT_EQ(quiet.run.out, "");
  EXPECT_EQ(quiet.run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, FirstRuns,
                         testing::Values(FirstRun{"Plasmagen", PLASMAGEN_PROGRAM}, FirstRun{"Landgen", LANDGEN_PROGRAM},
                                         FirstRun{"Scenegen", SCENEGEN_PROGRAM}, FirstRun{"Tilegen", TILEGEN_PROGRAM}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
