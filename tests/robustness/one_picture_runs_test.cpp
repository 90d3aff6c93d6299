// Runs of one picture, one after another: each ends while the workers may still be at what it handed them
// (the rows' pages, the PNG conversion), and its memory goes with it. Every run ends cleanly with its one
// picture; in the sanitizers' builds a use of freed memory or a race in any of them fails its run.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ScratchFolder;

struct OnePicture {
  std::string name;
  const char* program;
  std::vector<std::string> settings;  // after --headless --count 1 --seed N
};

std::ostream& operator<<(std::ostream& out, const OnePicture& c) { return out << c.name; }

class OnePictureRuns : public testing::TestWithParam<OnePicture> {};

TEST_P(OnePictureRuns, EndCleanlyManyTimesInARow) {
  const OnePicture& c = GetParam();
  for (int seed = 1; seed <= 25; ++seed) {
    ScratchFolder work;
    std::vector<std::string> argv{c.program, "--headless", "--count", "1", "--seed", std::to_string(seed)};
    argv.insert(argv.end(), c.settings.begin(), c.settings.end());

    const auto run = RunToEnd(argv, work.path());

    ASSERT_EQ(run.exitCode, 0) << "seed " << seed << ": " << run.err;
    ASSERT_EQ(run.err, "") << "seed " << seed;
    ASSERT_FALSE(FolderEntries(work.path()).empty()) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OnePictureRuns,
    testing::Values(OnePicture{"Plasmagen", PLASMAGEN_PROGRAM, {}},
                    OnePicture{"TilegenPng", TILEGEN_PROGRAM, {"--format", "png"}},
                    OnePicture{"ScenegenFine", SCENEGEN_PROGRAM, {"--scale", "2"}},
                    OnePicture{"Tilegen", TILEGEN_PROGRAM, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
