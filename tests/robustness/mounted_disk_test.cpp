// Saves onto a real read-only or full file system: a tmpfs mounted over the working folder in a private mount
// namespace, which stops root too and vanishes with the run. Skipped where no such namespace may be made;
// the same failures are shown in-process on the emulated disk in any case.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::Finished;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr const char* kUnshare = "/usr/bin/unshare";
constexpr int kMountFailed = 97;
// Seed 1 saves MEGQVHLH and then MEGAFNVB, and ends.
const std::vector<std::string> kTwoSaves{"--headless", "--seed", "1", "--buttons", "0*479,2,0*479,2,3"};

// Mounts a tmpfs with the given options over the working folder, runs the command in it, and copies what
// the command left to the keep folder before the mount goes away.
constexpr const char* kMountAndRun =
    "mount -t tmpfs -o \"$1\" tmpfs . || exit 97; cd \"$PWD\" || exit 97; keep=$2; shift 2; \"$@\"; code=$?; "
    "for f in ./* ./.[!.]*; do [ -e \"$f\" ] && cp \"$f\" \"$keep\"/; done; exit $code";

// The unshare options that give this user a mount namespace of its own, if any do.
std::optional<std::vector<std::string>> PrivateMounts() {
  static const auto found = []() -> std::optional<std::vector<std::string>> {
    if (!fs::exists(kUnshare)) return std::nullopt;
    for (std::vector<std::string> options : {std::vector<std::string>{"--mount"}, {"--map-root-user", "--mount"}}) {
      ScratchFolder work, keep;
      std::vector<std::string> argv{kUnshare};
      argv.insert(argv.end(), options.begin(), options.end());
      argv.insert(argv.end(), {"sh", "-c", kMountAndRun, "sh", "size=64k", keep.path().string(), "true"});
      if (RunToEnd(argv, work.path()).exitCode == 0) return options;
    }
    return std::nullopt;
  }();
  return found;
}

// Runs plasmagen with the arguments on the mount; a shell command given first runs before it, in the mount,
// and the shell's redirections given last apply to plasmagen alone.
Finished RunOnMount(const std::string& mountOptions, const fs::path& work, const fs::path& keep,
                    const std::vector<std::string>& programArguments, const std::string& before = "true",
                    const std::string& redirections = "") {
  std::vector<std::string> argv{kUnshare};
  const auto options = *PrivateMounts();
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"sh", "-c", kMountAndRun, "sh", mountOptions, keep.string(), "sh", "-c",
                           before + " && exec \"$0\" \"$@\" " + redirections, PLASMAGEN_PROGRAM});
  argv.insert(argv.end(), programArguments.begin(), programArguments.end());
  return RunToEnd(argv, work);
}

struct MountedDisk {
  std::string name;
  std::string mountOptions;
  std::vector<std::string> kept;    // complete and equal to an unhindered run's
  std::vector<std::string> missed;  // one line each on standard error
  std::string reason;
  std::vector<std::string> settings = {};  // for both runs
};

std::ostream& operator<<(std::ostream& out, const MountedDisk& c) { return out << c.name; }

class MountedDisks : public testing::TestWithParam<MountedDisk> {};

// With --keep-going, a batch goes on after a picture it could not save as a window does.
TEST_P(MountedDisks, LeaveNoShortFileAndTheRunGoesOnUnchangedWhenToldToKeepGoing) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  const MountedDisk& c = GetParam();
  ScratchFolder plainWork, plainShot, work, keep, shot;
  std::vector<std::string> plainArguments = kTwoSaves, arguments = kTwoSaves;
  plainArguments.insert(plainArguments.end(), c.settings.begin(), c.settings.end());
  arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
  plainArguments.insert(plainArguments.end(), {"--screenshot", (plainShot.path() / "shot.bmp").string()});
  arguments.insert(arguments.end(), {"--screenshot", (shot.path() / "shot.bmp").string(), "--keep-going"});
  const auto plain = RunToEnd([&] {
    std::vector<std::string> argv{PLASMAGEN_PROGRAM};
    argv.insert(argv.end(), plainArguments.begin(), plainArguments.end());
    return argv;
  }(), plainWork.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;

  const auto run = RunOnMount(c.mountOptions, work.path(), keep.path(), arguments);

  ASSERT_NE(run.exitCode, kMountFailed) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, plain.out);
  std::string expectedErrors;
  for (const auto& name : c.missed) expectedErrors += "plasmagen: could not save " + name + ": " + c.reason + "\n";
  // Then one line that sums the run up, as a failed run always gets.
  const std::string summary = "plasmagen: " + std::to_string(c.kept.size()) + (c.kept.size() == 1 ? " picture" : " pictures") +
                              " saved in \\d+ ms; " + std::to_string(c.missed.size()) + " could not be saved\n";
  ASSERT_TRUE(run.err.starts_with(expectedErrors)) << run.err;
  EXPECT_TRUE(std::regex_match(run.err.substr(expectedErrors.size()), std::regex(summary))) << run.err;
  EXPECT_EQ(FolderEntries(keep.path()), c.kept);
  for (const auto& name : c.kept) EXPECT_EQ(ReadFile(keep.path() / name), ReadFile(plainWork.path() / name));
  EXPECT_EQ(ReadFile(shot.path() / "shot.bmp"), ReadFile(plainShot.path() / "shot.bmp"))
      << "the failure changed what was drawn after it";
  EXPECT_TRUE(fs::is_empty(work.path())) << "the mount leaked into the folder";
}

// A picture is 921654 bytes, 226 pages of tmpfs. Files are written in 256 KiB pieces and the rest at the close.
INSTANTIATE_TEST_SUITE_P(
    Cases, MountedDisks,
    testing::Values(MountedDisk{"ReadOnly", "ro", {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"}, "the disk is read-only"},
                    MountedDisk{"FullWhileWriting", "size=600k", {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                "the disk is full"},
                    MountedDisk{"FullAtTheClose", "size=900k", {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                "the disk is full"},
                    MountedDisk{"FullInTheSecondPicture", "size=1200k", {"MEGQVHLH.BMP"}, {"MEGAFNVB.BMP"},
                                "the disk is full"},
                    MountedDisk{"NoRoomForASecondName", "size=4m,nr_inodes=2", {"MEGQVHLH.BMP"},
                                {"MEGAFNVB.BMP"}, "the disk has room for no more files (no free inodes)"},
                    // Each line names the file the picture would have been, never the program's name for it; a
                    // picture not saved takes no number.
                    MountedDisk{"ReadOnlyWithTheHostsNames", "ro", {}, {"plasmagen-1.PNG", "plasmagen-1.PNG"},
                                "the disk is read-only", {"--format", "png", "--name", "{program}-{n}"}},
                    MountedDisk{"FullInTheSecondPictureWithTheHostsNames", "size=1200k", {"plasmagen-1.BMP"},
                                {"plasmagen-2.BMP"}, "the disk is full", {"--name", "{program}-{n}"}}),
    [](const auto& info) { return info.param.name; });

// Without --keep-going, the first picture that cannot be saved ends a batch through the program's own ending,
// every picture kept before it safe, and the run's exit code says it failed.
struct StoppedBatch {
  std::string name;
  std::string mountOptions;
  std::vector<std::string> kept;  // complete and equal to an unhindered run's
  std::string missed;
  std::string reason;
};

std::ostream& operator<<(std::ostream& out, const StoppedBatch& c) { return out << c.name; }

class StoppedBatches : public testing::TestWithParam<StoppedBatch> {};

TEST_P(StoppedBatches, EndAtTheFirstPictureThatCannotBeSaved) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  const StoppedBatch& c = GetParam();
  ScratchFolder plainWork, work, keep;
  const std::vector<std::string> arguments{"--headless", "--seed", "1", "--count", "5"};
  std::vector<std::string> plainArgv{PLASMAGEN_PROGRAM};
  plainArgv.insert(plainArgv.end(), arguments.begin(), arguments.end());
  ASSERT_EQ(RunToEnd(plainArgv, plainWork.path()).exitCode, 0);

  const auto run = RunOnMount(c.mountOptions, work.path(), keep.path(), arguments);

  ASSERT_NE(run.exitCode, kMountFailed) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  const std::string failure = "plasmagen: could not save " + c.missed + ": " + c.reason + "\n";
  ASSERT_TRUE(run.err.starts_with(failure)) << run.err;
  EXPECT_TRUE(std::regex_match(run.err.substr(failure.size()),
                               std::regex("plasmagen: " + std::to_string(c.kept.size()) +
                                          " of 5 pictures saved in \\d+ ms; 1 could not be saved and ended the run "
                                          "\\(--keep-going goes on after it\\)\n")))
      << run.err;
  EXPECT_EQ(FolderEntries(keep.path()), c.kept);
  for (const auto& name : c.kept) EXPECT_EQ(ReadFile(keep.path() / name), ReadFile(plainWork.path() / name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedBatches,
    testing::Values(StoppedBatch{"ReadOnly", "ro", {}, "MEGQVHLH.BMP", "the disk is read-only"},
                    StoppedBatch{"FullWhileWriting", "size=600k", {}, "MEGQVHLH.BMP", "the disk is full"},
                    StoppedBatch{"FullInTheSecondPicture", "size=1200k", {"MEGQVHLH.BMP"}, "MEGAFNVB.BMP",
                                 "the disk is full"},
                    StoppedBatch{"NoRoomForASecondName", "size=4m,nr_inodes=2", {"MEGQVHLH.BMP"}, "MEGAFNVB.BMP",
                                 "the disk has room for no more files (no free inodes)"}),
    [](const auto& info) { return info.param.name; });

// Standard error closed on a disk that fills up: the lines of the saves and of the failures go nowhere, never
// into a picture kept.
TEST(MountedDiskWithClosedStandardError, KeepsThePicturesBeforeTheFullDiskWhole) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  ScratchFolder plainWork, work, keep;
  const std::vector<std::string> arguments{"--headless", "--seed", "1", "--count", "5", "--keep-going", "--verbose"};
  std::vector<std::string> plainArgv{PLASMAGEN_PROGRAM};
  plainArgv.insert(plainArgv.end(), arguments.begin(), arguments.end());
  ASSERT_EQ(RunToEnd(plainArgv, plainWork.path()).exitCode, 0);

  for (const std::string closing : {"2>&-", "0<&- 1>&- 2>&-"}) {
    const auto run = RunOnMount("size=3000k", work.path(), keep.path(), arguments, "true", closing);

    ASSERT_NE(run.exitCode, kMountFailed) << closing;
    EXPECT_EQ(run.exitCode, 1) << closing;
    EXPECT_EQ(FolderEntries(keep.path()).size(), 3u) << closing;
    for (const auto& name : FolderEntries(keep.path())) {
      EXPECT_EQ(ReadFile(keep.path() / name), ReadFile(plainWork.path() / name)) << closing << " " << name;
      fs::remove(keep.path() / name);
    }
  }
}

TEST(MountedScreenshot, IntoAReadOnlyFolderIsRefusedBeforeAnythingRuns) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  ScratchFolder work, keep;
  std::vector<std::string> arguments = kTwoSaves;
  arguments.insert(arguments.end(), {"--screenshot", "shot.bmp"});

  const auto run = RunOnMount("ro", work.path(), keep.path(), arguments);

  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "plasmagen: cannot write the screenshot 'shot.bmp': the disk is read-only\n");
  EXPECT_EQ(FolderEntries(keep.path()), std::vector<std::string>{});
}

// The screenshot gets its name only once whole: a full disk keeps the one that was there, and the run ends
// with exit code 1.
TEST(MountedScreenshot, ThatCannotBeCompletedKeepsTheEarlierFile) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  ScratchFolder work, keep;

  const auto run = RunOnMount("size=800k", work.path(), keep.path(),
                              {"--headless", "--seed", "1", "--buttons", "3", "--screenshot", "shot.bmp"},
                              "printf earlier > shot.bmp");

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "plasmagen: cannot write the screenshot 'shot.bmp': the disk is full\n");
  EXPECT_EQ(FolderEntries(keep.path()), std::vector<std::string>{"shot.bmp"});
  const auto earlier = ReadFile(keep.path() / "shot.bmp");
  EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier");
}

// A screenshot path of every kind, set up on a tmpfs of its own in a private mount namespace, where even a
// device may be made and harmed without touching the machine's own. After the run: what the path is, and
// what it leads to.
constexpr const char* kScreenshotTrial =
    "mount -t tmpfs -o size=8m tmpfs . || exit 97; cd \"$PWD\" || exit 97; eval \"$1\" || exit 96; "
    "\"$2\" --headless --seed 1 --buttons 3 --screenshot \"$3\" > /dev/null; code=$?; "
    "stat -c %F \"$3\" 2>/dev/null; stat -L -c '%F %s' \"$3\" 2>/dev/null; [ -z \"$(ls -A | grep -v -x -e \"$3\" -e target)\" ] || ls -A; "
    "exit $code";

struct ScreenshotPath {
  std::string name;
  std::string setUp;  // shell commands that make the path, in the mount
  std::string path;
  int exitCode;
  std::string error;  // what follows "plasmagen: cannot write the screenshot PATH: "; empty for none
  std::string after;  // the lines of stat: the path's kind, then what it leads to
};

std::ostream& operator<<(std::ostream& out, const ScreenshotPath& c) { return out << c.name; }

class ScreenshotPaths : public testing::TestWithParam<ScreenshotPath> {};

TEST_P(ScreenshotPaths, ThatNameNoRegularFileAreRefusedAndLinksLeadToTheirTarget) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  const ScreenshotPath& c = GetParam();
  ScratchFolder work;
  std::vector<std::string> argv{kUnshare};
  const auto options = *PrivateMounts();
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"sh", "-c", kScreenshotTrial, "sh", c.setUp, PLASMAGEN_PROGRAM, c.path});

  const auto run = RunToEnd(argv, work.path());

  ASSERT_NE(run.exitCode, kMountFailed) << run.err;
  if (run.exitCode == 96) GTEST_SKIP() << "cannot set up here: " << run.err;
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.err,
            c.error.empty() ? "" : "plasmagen: cannot write the screenshot '" + c.path + "': " + c.error + "\n");
  EXPECT_EQ(run.out, c.after);
}

const std::string kLongName = std::string(248, 'n') + ".bmp";  // 252 characters, within the limit of 255
const std::string kTooLong = std::string(252, 'n') + ".bmp";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotPaths,
    testing::Values(
        ScreenshotPath{"NewFile", "true", "shot.bmp", 0, "", "regular file\nregular file 921654\n"},
        ScreenshotPath{"EarlierFile", "printf earlier > shot.bmp", "shot.bmp", 0, "",
                       "regular file\nregular file 921654\n"},
        ScreenshotPath{"LongestName", "true", kLongName, 0, "", "regular file\nregular file 921654\n"},
        ScreenshotPath{"LinkToAFile", "printf earlier > target && ln -s target shot.bmp", "shot.bmp", 0, "",
                       "symbolic link\nregular file 921654\n"},
        ScreenshotPath{"Device", "mknod shot.bmp c 1 3", "shot.bmp", 2, "is not a regular file",
                       "character special file\ncharacter special file 0\n"},
        ScreenshotPath{"LinkToADevice", "mknod target c 1 3 && ln -s target shot.bmp", "shot.bmp", 2,
                       "is not a regular file", "symbolic link\ncharacter special file 0\n"},
        ScreenshotPath{"Fifo", "mkfifo shot.bmp", "shot.bmp", 2, "is not a regular file", "fifo\nfifo 0\n"},
        ScreenshotPath{"Folder", "mkdir shot.bmp", "shot.bmp", 2, "is a folder", "directory\ndirectory 40\n"},
        ScreenshotPath{"LinkToNothing", "ln -s target shot.bmp", "shot.bmp", 2, "is a link to nothing",
                       "symbolic link\n"},
        // Found only when the name is given: the run's pictures are safe, and the exit code says it failed.
        ScreenshotPath{"NameTooLong", "true", kTooLong, 1, "the name is too long for the file system", ""}),
    [](const auto& info) { return info.param.name; });


// A file system that refuses unnamed files (O_TMPFILE), as USB sticks and many network shares do: a picture
// is written under a short dot-led temporary name there, which a kill leaves behind. The image is made and
// mounted over the working folder in the private namespace; after each kill the named pictures are moved
// out, and the count of temporary names left is printed; the next run removes them, and one run more at the
// end shows the folder clean.
constexpr const char* kKillsOnAMount =
    "img=$(mktemp) && truncate -s 48M \"$img\" && eval \"$1\" || exit 96; cd \"$PWD\" || exit 97; "
    "program=$2; keep=$3; shift 3; for delay in \"$@\"; do "
    "\"$program\" --headless --seed 1 --buttons '2*12,3' >/dev/null 2>&1 & pid=$!; sleep \"$delay\"; "
    "kill -9 $pid; wait $pid; echo \"left $(ls -A | grep -c '^[.]pc-')\"; mkdir \"$keep/$delay\"; "
    "for f in ./*; do [ -e \"$f\" ] && mv \"$f\" \"$keep/$delay/\"; done; done; "
    "\"$program\" --headless --seed 1 --buttons 3 >/dev/null; echo \"after $(ls -A | grep -c '^[.]pc-')\"; "
    "cd /; umount \"$OLDPWD\"; [ -z \"${loop:-}\" ] || losetup -d \"$loop\"; rm -f \"$img\"";

struct FileSystemWithoutUnnamedFiles {
  std::string name;
  std::string makeAndMount;  // shell commands that format "$img" and mount it over the current folder
};

std::ostream& operator<<(std::ostream& out, const FileSystemWithoutUnnamedFiles& c) { return out << c.name; }

class KillsOnAFileSystemWithoutUnnamedFiles : public testing::TestWithParam<FileSystemWithoutUnnamedFiles> {};

TEST_P(KillsOnAFileSystemWithoutUnnamedFiles, LeaveTemporaryFilesOnlyUntilTheNextRun) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  const FileSystemWithoutUnnamedFiles& c = GetParam();
  ScratchFolder plainWork, work, keep;
  ASSERT_EQ(RunToEnd({PLASMAGEN_PROGRAM, "--headless", "--seed", "1", "--buttons", "2*12,3"}, plainWork.path())
                .exitCode,
            0);
  std::vector<std::string> argv{kUnshare};
  const auto options = *PrivateMounts();
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"sh", "-c", kKillsOnAMount, "sh", c.makeAndMount, PLASMAGEN_PROGRAM, keep.path().string()});
  for (int kill = 0; kill < 24; ++kill) argv.push_back("0." + std::to_string(1000 + 8 * kill).substr(1));

  const auto run = RunToEnd(argv, work.path());

  if (run.exitCode == 96) GTEST_SKIP() << c.name << " cannot be made or mounted here: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each kill may leave the files it was writing and naming, never those of the kills before.
  int left = 0;
  std::istringstream lines(run.out);
  std::string word;
  int count = 0;
  while (lines >> word >> count) {
    if (word == "left") {
      EXPECT_LE(count, 17) << "more than one run's temporary files";
      left += count;
    }
  }
  EXPECT_EQ(word, "after");
  EXPECT_EQ(count, 0) << "the last run left temporary files in place";
  EXPECT_GT(left, 0) << "no kill left a temporary file: does this file system take unnamed files after all?";
  int pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(keep.path())) {
    if (!entry.is_regular_file()) continue;
    ++pictures;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadFile(entry.path()), ReadFile(plainWork.path() / name)) << entry.path();
  }
  EXPECT_GT(pictures, 0) << "no picture was kept before a kill";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KillsOnAFileSystemWithoutUnnamedFiles,
    testing::Values(
        FileSystemWithoutUnnamedFiles{"Vfat", "mkfs.vfat \"$img\" >/dev/null && mount -o loop \"$img\" ."},
        FileSystemWithoutUnnamedFiles{"ExfatThroughFuse",
                                      "mkfs.exfat \"$img\" >/dev/null && loop=$(losetup -f --show \"$img\") && "
                                      "{ mount.exfat-fuse \"$loop\" . || { losetup -d \"$loop\"; false; }; }"}),
    [](const auto& info) { return info.param.name; });

// A pictures folder named on the command line must take the pictures: refused at once where it cannot.
TEST(MountedPictures, AReadOnlyFolderIsRefusedBeforeAnythingIsDrawn) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  ScratchFolder work, keep;
  std::vector<std::string> arguments = kTwoSaves;
  arguments.insert(arguments.end(), {"--pictures", "."});

  const auto run = RunOnMount("ro", work.path(), keep.path(), arguments);

  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "plasmagen: cannot keep pictures in '.': the disk is read-only\n");
}

}  // namespace

namespace {

// A fine picture that does not fit is dropped, named on a line of its own and in the exit code; the picture
// kept beside it, and the run, are as without it.
TEST(MountedDiskFinePicture, ThatDoesNotFitLeavesNothingAndTheRunGoesOn) {
  if (!PrivateMounts()) GTEST_SKIP() << "no private mount namespace may be made here";
  ScratchFolder plainWork, work, keep;
  const std::vector<std::string> oneSave{"--headless", "--seed", "1", "--count", "1"};
  std::vector<std::string> argv{PLASMAGEN_PROGRAM};
  argv.insert(argv.end(), oneSave.begin(), oneSave.end());
  const auto plain = RunToEnd(argv, plainWork.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  std::vector<std::string> arguments = oneSave;
  arguments.insert(arguments.end(), {"--scale", "8"});

  const auto run = RunOnMount("size=3m", work.path(), keep.path(), arguments);

  ASSERT_NE(run.exitCode, kMountFailed) << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, plain.out);
  // The summary ends the run that lost it, as it ends every run that lost a file.
  EXPECT_TRUE(std::regex_match(run.err, std::regex("plasmagen: could not save MEGQVHLH@8x\\.PNG: the disk is full\n"
                                                   "plasmagen: 1 picture saved in \\d+ ms; 1 fine picture could "
                                                   "not be saved\n")))
      << run.err;
  EXPECT_EQ(FolderEntries(keep.path()), std::vector<std::string>{"MEGQVHLH.BMP"});
  EXPECT_EQ(ReadFile(keep.path() / "MEGQVHLH.BMP"), ReadFile(plainWork.path() / "MEGQVHLH.BMP"));
}

}  // namespace
