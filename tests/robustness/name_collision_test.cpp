// Names taken, by earlier runs or by runs at the same time in the same folder: a picture goes to the first
// free suffix, found from the folder read once however many are taken, and its fine picture goes with it;
// the verbose lines tell each file saved, the picture before its fine picture, and no delete no one made.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

void Touch(const fs::path& path) { std::ofstream(path) << "someone else's"; }

TEST(TakenName, SendsThePictureToASuffixAndItsFinePictureAlong) {
  ScratchFolder plain, work;
  const std::vector<std::string> argv{TILEGEN_PROGRAM, "--headless", "--seed", "4", "--count", "1", "--verbose",
                                      "--scale", "2"};
  ASSERT_EQ(RunToEnd(argv, plain.path()).exitCode, 0);
  const std::vector<std::string> plainFiles = FolderEntries(plain.path());
  ASSERT_EQ(plainFiles.size(), 2u);
  const std::string picture = plainFiles[0].find('@') == std::string::npos ? plainFiles[0] : plainFiles[1];
  const std::string stem = picture.substr(0, picture.rfind('.'));
  Touch(work.path() / picture);

  const auto run = RunToEnd(argv, work.path());

  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string moved = stem + "-2.BMP", fine = stem + "-2@2x.PNG";
  EXPECT_EQ(FolderEntries(work.path()), (std::vector<std::string>{moved, fine, picture}));
  EXPECT_EQ(ReadFile(work.path() / moved), ReadFile(plain.path() / picture));
  EXPECT_EQ(ReadFile(work.path() / fine), ReadFile(plain.path() / (stem + "@2x.PNG")));
  const std::size_t pictureLine = run.err.find("tilegen: saved " + moved + "\n");
  EXPECT_NE(pictureLine, std::string::npos) << run.err;
  EXPECT_GT(run.err.find("tilegen: saved " + fine + "\n"), pictureLine) << run.err;
  EXPECT_EQ(run.err.find("deleted"), std::string::npos) << run.err;
}

// A template just within the limit: with the widest number, suffix and "@16x" its names would be 255 bytes.
TEST(NameLength, JustWithinTheLimitIsTaken) {
  ScratchFolder work;
  const std::string stem(206, 'x');
  const auto run = RunToEnd({TILEGEN_PROGRAM, "--headless", "--seed", "4", "--count", "1", "--scale", "16", "--name",
                             stem + "{n}"},
                            work.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FolderEntries(work.path()), (std::vector<std::string>{stem + "1.BMP", stem + "1@16x.PNG"}));
}

// Ten thousand and four names taken: the one picture of the run takes the next, however far that is.
TEST(TakenName, HasNoLastSuffix) {
  ScratchFolder plain, work;
  const std::vector<std::string> argv{TILEGEN_PROGRAM, "--headless", "--seed", "4", "--count", "1", "--name", "x",
                                      "--scale", "2"};
  ASSERT_EQ(RunToEnd(argv, plain.path()).exitCode, 0);
  Touch(work.path() / "x.BMP");
  for (int suffix = 2; suffix <= 10004; ++suffix) Touch(work.path() / ("x-" + std::to_string(suffix) + ".BMP"));

  const auto run = RunToEnd(argv, work.path());

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(work.path() / "x-10005.BMP"), ReadFile(plain.path() / "x.BMP"));
  EXPECT_EQ(ReadFile(work.path() / "x-10005@2x.PNG"), ReadFile(plain.path() / "x@2x.PNG"));
  EXPECT_EQ(FolderEntries(work.path()).size(), 10006u);
}

// Runs at once into one folder, every one naming its pictures alike: each picture and its fine picture are
// that run's, under one suffix, as the run of its seed alone made them.
TEST(TakenName, ByRunsAtTheSameTimeKeepsEachFinePictureBesideItsOwnPicture) {
  constexpr int kRuns = 10;
  auto argv = [](int seed, const fs::path& pictures = ".") {
    return std::vector<std::string>{TILEGEN_PROGRAM, "--headless", "--seed", std::to_string(seed), "--count", "3",
                                    "--scale", "2", "--name", "{program}-{n}", "--verbose", "--pictures",
                                    pictures.string()};
  };
  // The fine picture each picture of the runs alone has.
  std::map<std::vector<uint8_t>, std::vector<uint8_t>> fineOf;
  for (int seed = 1; seed <= kRuns; ++seed) {
    ScratchFolder alone;
    ASSERT_EQ(RunToEnd(argv(seed), alone.path()).exitCode, 0);
    for (int n = 1; n <= 3; ++n) {
      const std::string name = "tilegen-" + std::to_string(n);
      fineOf[ReadFile(alone.path() / (name + ".BMP"))] = ReadFile(alone.path() / (name + "@2x.PNG"));
    }
  }
  // Each from a folder of its own, whose output files are its own.
  ScratchFolder shared;
  std::vector<std::unique_ptr<ScratchFolder>> starts;
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int seed = 1; seed <= kRuns; ++seed) {
    starts.push_back(std::make_unique<ScratchFolder>());
    runs.push_back(std::make_unique<ChildProcess>(argv(seed, shared.path()), starts.back()->path()));
  }
  for (auto& run : runs) {
    const auto end = run->Wait();
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_EQ(end.err.find("deleted"), std::string::npos) << end.err;
  }

  const std::vector<std::string> left = FolderEntries(shared.path());
  int pictures = 0;
  for (const std::string& name : left) {
    if (!name.ends_with(".BMP")) continue;
    ++pictures;
    const auto fine = fineOf.find(ReadFile(shared.path() / name));
    ASSERT_NE(fine, fineOf.end()) << name << " is no run's picture";
    EXPECT_EQ(ReadFile(shared.path() / (name.substr(0, name.size() - 4) + "@2x.PNG")), fine->second)
        << name << " has not its own fine picture beside it";
  }
  EXPECT_EQ(pictures, 3 * kRuns);
  EXPECT_EQ(left.size(), 2u * 3 * kRuns) << "a fine picture without its picture";
}

}  // namespace
