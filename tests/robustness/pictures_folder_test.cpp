// Where the pictures go: --pictures puts the emulated PC's current folder on a folder of the user's choice;
// one that cannot take them is refused before anything is drawn. --verbose names each picture kept or deleted,
// and sums the run up at its end.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// Seed 1 saves MEGQVHLH and then MEGAFNVB, and ends.
const std::vector<std::string> kTwoSaves{"--headless", "--seed", "1", "--buttons", "0*479,2,0*479,2,3"};

TEST(PicturesFolder, TakesThePicturesAndTheCurrentFolderNone) {
  ScratchFolder work, pictures;
  std::vector<std::string> argv{PLASMAGEN_PROGRAM, "--pictures", pictures.path().string(), "--verbose"};
  argv.insert(argv.end(), kTwoSaves.begin(), kTwoSaves.end());

  const auto run = RunToEnd(argv, work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Vesa Mode 640x400:64 KB Gran.\n");
  // --verbose ends with the summary as a terminal does.
  EXPECT_TRUE(std::regex_match(run.err, std::regex("plasmagen: saved MEGQVHLH.BMP\nplasmagen: saved MEGAFNVB.BMP\n"
                                                   "plasmagen: 2 pictures saved in \\d+ ms\n")))
      << run.err;
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
  EXPECT_EQ(FolderEntries(pictures.path()), (std::vector<std::string>{"MEGAFNVB.BMP", "MEGQVHLH.BMP"}));
  EXPECT_EQ(ReadFile(pictures.path() / "MEGQVHLH.BMP").size(), 921654u);
}

// landgen keeps a finished landscape and deletes one that a button interrupts.
TEST(VerboseLines, NameTheLandscapeKeptAndTheOneDeleted) {
  ScratchFolder work;
  const auto run = RunToEnd(
      {LANDGEN_PROGRAM, "--headless", "--seed", "3", "--verbose", "--buttons", "0*480,1,0*10,2,2,0"}, work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  const auto files = FolderEntries(work.path());
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
  EXPECT_TRUE(run.err.starts_with("landgen: saved " + files[0] + "\nlandgen: deleted PIC2")) << run.err;
  EXPECT_TRUE(std::regex_search(run.err, std::regex("\nlandgen: 1 picture saved in \\d+ ms\n$"))) << run.err;
}

struct BadFolder {
  std::string name;
  std::string folder;  // "{file}" stands for a file that is not a folder
  std::string reason;
};

std::ostream& operator<<(std::ostream& out, const BadFolder& c) { return out << c.name; }

class BadPicturesFolders : public testing::TestWithParam<BadFolder> {};

TEST_P(BadPicturesFolders, GetOneLineAndExitCodeTwoBeforeAnythingIsDrawn) {
  ScratchFolder work, outside;
  const fs::path file = outside.path() / "a-file";
  std::ofstream(file) << "not a folder";
  const std::string folder = GetParam().folder == "{file}" ? file.string() : GetParam().folder;
  ScratchFolder shot;

  const auto run = RunToEnd({PLASMAGEN_PROGRAM, "--headless", "--buttons", "3", "--pictures", folder,
                             "--screenshot", (shot.path() / "shot.bmp").string()},
                            work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "") << "the start-up ran";
  EXPECT_EQ(run.err, "plasmagen: cannot keep pictures in '" + folder + "': " + GetParam().reason + "\n");
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
  EXPECT_EQ(FolderEntries(shot.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPicturesFolders,
                         testing::Values(BadFolder{"Missing", "/nonexistent-folder", "no such folder"},
                                         BadFolder{"AFile", "{file}", "not a folder"},
                                         // Writable to root as far as its modes tell, and taking no file.
                                         BadFolder{"AFolderThatMakesNoFiles", "/proc", "the folder takes no new files"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// A screenshot in a folder that takes no file is found out at the start, not after the batch.
TEST(ScreenshotFolder, ThatTakesNoFileIsRefusedBeforeAnythingIsDrawn) {
  ScratchFolder work;
  const auto run = RunToEnd({PLASMAGEN_PROGRAM, "--headless", "--buttons", "2*5,3", "--screenshot", "/proc/version"},
                            work.path());

  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "") << "the start-up ran";
  EXPECT_EQ(run.err, "plasmagen: cannot write the screenshot '/proc/version': the folder takes no new files\n");
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
}

}  // namespace
