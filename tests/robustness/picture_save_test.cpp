// Saves that meet a taken name, a write-protected disk or a full one: nothing lost, nothing short left behind,
// and the program goes on exactly as it would have.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <optional>

#include "landgen/run_loop.h"
#include "plasmagen/run_loop.h"
#include "tests/support/file_watcher.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileWatcher;
using testing_support::RunHeadless;
using testing_support::RunResult;
using testing_support::ScratchFolder;

constexpr std::size_t kPictureBytes = 921654;
// Seed 1 saves MEGQVHLH and then MEGAFNVB, and ends.
constexpr const char* kTwoSaves = "0*479,2,0*479,2,3";

pc::MachineConfig SeedOne() {
  pc::MachineConfig config;
  config.fixedClock = 1;
  return config;
}

const RunResult& Baseline() {
  static const RunResult run = RunHeadless(plasmagen::Main, SeedOne(), kTwoSaves);
  return run;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(PictureSaveBaseline, SavesTwoCompletePictures) {
  ASSERT_EQ(Baseline().files.size(), 2u);
  for (const auto& [name, bytes] : Baseline().files) EXPECT_EQ(bytes.size(), kPictureBytes) << name;
  ASSERT_TRUE(Baseline().files.contains("MEGQVHLH.BMP"));
  ASSERT_TRUE(Baseline().files.contains("MEGAFNVB.BMP"));
}

struct TakenName {
  std::string name;
  std::vector<std::string> takenFiles;  // each holds a text that must survive
  std::vector<std::string> takenFolders;
  std::string danglingLink;  // a name that points at a file that does not exist
  std::string expected;      // where the first picture must land
};

std::ostream& operator<<(std::ostream& out, const TakenName& c) { return out << c.name; }

class TakenNames : public testing::TestWithParam<TakenName> {};

TEST_P(TakenNames, AreNeverOverwrittenAndThePictureTakesTheFirstFreeSuffix) {
  const TakenName& c = GetParam();
  ScratchFolder folder, outside;
  for (const auto& name : c.takenFiles) WriteText(folder.path() / name, "older picture " + name);
  for (const auto& name : c.takenFolders) fs::create_directory(folder.path() / name);
  if (!c.danglingLink.empty()) fs::create_symlink(outside.path() / "target", folder.path() / c.danglingLink);

  const auto run = RunHeadless(plasmagen::Main, SeedOne(), "0*479,2,3", folder.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Baseline().output);
  for (const auto& name : c.takenFiles) {
    ASSERT_TRUE(run.files.contains(name));
    const auto& bytes = run.files.at(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older picture " + name);
  }
  ASSERT_TRUE(run.files.contains(c.expected));
  EXPECT_EQ(run.files.at(c.expected), Baseline().files.at("MEGQVHLH.BMP"));
  EXPECT_EQ(run.files.size(), c.takenFiles.size() + 1);
  EXPECT_FALSE(fs::exists(outside.path() / "target")) << "a link was followed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenNames,
    testing::Values(TakenName{"Plain", {"MEGQVHLH.BMP"}, {}, "", "MEGQVHLH-2.BMP"},
                    TakenName{"PlainAndFirstSuffix", {"MEGQVHLH.BMP", "MEGQVHLH-2.BMP"}, {}, "", "MEGQVHLH-3.BMP"},
                    TakenName{"OnlyASuffix", {"MEGQVHLH-2.BMP"}, {}, "", "MEGQVHLH.BMP"},
                    TakenName{"ByAFolder", {}, {"MEGQVHLH.BMP"}, "", "MEGQVHLH-2.BMP"},
                    TakenName{"ByADanglingLink", {}, {}, "MEGQVHLH.BMP", "MEGQVHLH-2.BMP"}),
    [](const auto& info) { return info.param.name; });

struct FailingDisk {
  std::string name;
  bool readOnly = false;
  std::optional<uint64_t> freeBytes;
  std::vector<std::string> kept;    // the pictures that must be complete on disk
  std::vector<std::string> missed;  // named on standard error, one line each, with the reason
  std::string reason;
};

std::ostream& operator<<(std::ostream& out, const FailingDisk& c) { return out << c.name; }

class FailingDisks : public testing::TestWithParam<FailingDisk> {};

TEST_P(FailingDisks, LeaveNoShortFileAndTheRunGoesOnUnchanged) {
  const FailingDisk& c = GetParam();
  pc::MachineConfig config = SeedOne();
  config.diskReadOnly = c.readOnly;
  config.diskFreeBytes = c.freeBytes;

  testing::internal::CaptureStderr();
  const auto run = RunHeadless(plasmagen::Main, config, kTwoSaves);
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Baseline().output);
  EXPECT_EQ(run.frame, Baseline().frame) << "the failure changed what was drawn after it";
  std::string expectedErrors;
  for (const auto& name : c.missed) expectedErrors += "could not save " + name + ": " + c.reason + "\n";
  EXPECT_EQ(errors, expectedErrors);
  ASSERT_EQ(run.files.size(), c.kept.size());
  for (const auto& name : c.kept) {
    ASSERT_TRUE(run.files.contains(name));
    EXPECT_EQ(run.files.at(name), Baseline().files.at(name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingDisks,
    testing::Values(FailingDisk{"WriteProtected", true, {}, {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                "access denied (the folder is not writable)"},
                    FailingDisk{"FullFromTheStart", false, 0, {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                "the disk is full"},
                    FailingDisk{"FullInTheHeader", false, 20, {}, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                "the disk is full"},
                    FailingDisk{"FullOneByteShortOfTheFirst", false, kPictureBytes - 1, {},
                                {"MEGQVHLH.BMP", "MEGAFNVB.BMP"}, "the disk is full"},
                    FailingDisk{"FullDuringTheSecond", false, kPictureBytes + 300000, {"MEGQVHLH.BMP"},
                                {"MEGAFNVB.BMP"}, "the disk is full"},
                    FailingDisk{"RoomForExactlyBoth", false, 2 * kPictureBytes, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"},
                                {}, ""}),
    [](const auto& info) { return info.param.name; });

struct NameTakenMeanwhile {
  std::string name;
  int (*entry)();
  uint32_t seed;
  std::string buttons;
  std::vector<std::string> takenAtTheEnd;  // by another process, at the picture's commit or close
  std::string expected;                        // where the picture must land
  std::vector<std::string> heard;
};

std::ostream& operator<<(std::ostream& out, const NameTakenMeanwhile& c) { return out << c.name; }

class NamesTakenMeanwhile : public testing::TestWithParam<NameTakenMeanwhile> {};

// The name is free at the create and taken when the picture is to get its name: at landgen's commit right
// after the header, or when a save is closed and named in the background. It lands whole under the first
// free suffix, the other file is untouched, the program's output is the same, and the face hears the truth
// all along.
TEST_P(NamesTakenMeanwhile, SendThePictureWholeToTheNextFreeSuffix) {
  const NameTakenMeanwhile& c = GetParam();
  pc::MachineConfig config;
  config.fixedClock = c.seed;
  const RunResult plain = RunHeadless(c.entry, config, c.buttons);
  ASSERT_EQ(plain.files.size(), 1u);
  ScratchFolder folder;
  bool taken = false;
  config.onCall = [&](const pc::IntrCall& call) {
    if (taken || call.number != 0x21 || (call.in.ah() != 0x68 && call.in.ah() != 0x3E)) return;
    for (const auto& name : c.takenAtTheEnd) WriteText(folder.path() / name, "another " + name);
    taken = true;
  };
  std::vector<std::string> heard;

  const auto run = RunHeadless(c.entry, config, c.buttons, folder.path(), std::make_unique<FileWatcher>(&heard));

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, plain.output);
  ASSERT_TRUE(run.files.contains(c.expected));
  EXPECT_EQ(run.files.at(c.expected), plain.files.begin()->second);
  for (const auto& name : c.takenAtTheEnd) {
    const auto& bytes = run.files.at(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "another " + name);
  }
  EXPECT_EQ(run.files.size(), c.takenAtTheEnd.size() + 1);
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesTakenMeanwhile,
    testing::Values(
        NameTakenMeanwhile{"Untaken", plasmagen::Main, 1, "0*479,2,3", {}, "MEGQVHLH.BMP",
                           {"created MEGQVHLH.BMP", "completed MEGQVHLH.BMP"}},
        NameTakenMeanwhile{"PlasmagenSave", plasmagen::Main, 1, "0*479,2,3", {"MEGQVHLH.BMP"}, "MEGQVHLH-2.BMP",
                           {"created MEGQVHLH.BMP", "deleted MEGQVHLH.BMP", "created MEGQVHLH-2.BMP",
                            "completed MEGQVHLH-2.BMP"}},
        NameTakenMeanwhile{"AndTheNextSuffix", plasmagen::Main, 1, "0*479,2,3", {"MEGQVHLH.BMP", "MEGQVHLH-2.BMP"},
                           "MEGQVHLH-3.BMP",
                           {"created MEGQVHLH.BMP", "deleted MEGQVHLH.BMP", "created MEGQVHLH-3.BMP",
                            "completed MEGQVHLH-3.BMP"}},
        // landgen's landscape gets its name right after its header, so that it can be seen while drawn.
        NameTakenMeanwhile{"LandscapeAtItsHeader", landgen::Main, 3, "0*480,2,0", {"PIC2CMVJ.BMP"},
                           "PIC2CMVJ-2.BMP",
                           {"created PIC2CMVJ.BMP", "deleted PIC2CMVJ.BMP", "created PIC2CMVJ-2.BMP",
                            "completed PIC2CMVJ-2.BMP"}}),
    [](const auto& info) { return info.param.name; });

// A disk of a given size on which deleting gives the room back, as the page's disk with its Clear: what is on
// it already takes from it, a full one answers as a full disk does, and a file deleted meanwhile makes room.
struct SizedDisk {
  std::string name;
  uint64_t capacity;
  std::size_t bytesAlreadyThere;     // in a folder inside the disk's folder, as an earlier run's
  bool deletedOnceComplete = false;  // each picture taken off the disk as soon as it is whole
  std::vector<std::string> kept;     // complete when heard complete
  std::vector<std::string> missed;
};

std::ostream& operator<<(std::ostream& out, const SizedDisk& c) { return out << c.name; }

// Takes each completed picture off the disk, having kept its bytes.
class Clearer final : public pc::Face {
 public:
  Clearer(std::filesystem::path folder, bool deleting, std::map<std::string, std::vector<uint8_t>>* completed)
      : folder_(std::move(folder)), deleting_(deleting), completed_(completed) {}
  void FileChanged(pc::FileChange change, std::string_view name) override {
    if (change != pc::FileChange::kCompleted) return;
    (*completed_)[std::string(name)] = testing_support::ReadFile(folder_ / name);
    if (deleting_) fs::remove(folder_ / name);
  }

 private:
  std::filesystem::path folder_;
  bool deleting_;
  std::map<std::string, std::vector<uint8_t>>* completed_;
};

class SizedDisks : public testing::TestWithParam<SizedDisk> {};

TEST_P(SizedDisks, FillWithTheFilesOnThemAndEmptyWithTheirDeletes) {
  const SizedDisk& c = GetParam();
  ScratchFolder disk;
  fs::create_directory(disk.path() / "earlier");
  WriteText(disk.path() / "earlier" / "OLDER.BMP", std::string(c.bytesAlreadyThere, 'x'));
  fs::create_directory(disk.path() / "run");
  pc::MachineConfig config = SeedOne();
  config.diskCapacityBytes = c.capacity;
  config.diskFolder = disk.path().string();
  std::map<std::string, std::vector<uint8_t>> completed;

  testing::internal::CaptureStderr();
  const auto run = RunHeadless(plasmagen::Main, config, kTwoSaves, disk.path() / "run",
                               std::make_unique<Clearer>(disk.path() / "run", c.deletedOnceComplete, &completed));
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Baseline().output);
  std::string expectedErrors;
  for (const auto& name : c.missed) expectedErrors += "could not save " + name + ": the disk is full\n";
  EXPECT_EQ(errors, expectedErrors);
  ASSERT_EQ(completed.size(), c.kept.size());
  for (const auto& name : c.kept) {
    ASSERT_TRUE(completed.contains(name));
    EXPECT_EQ(completed.at(name), Baseline().files.at(name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizedDisks,
    testing::Values(SizedDisk{"RoomForBoth", 2 * kPictureBytes, 0, false, {"MEGQVHLH.BMP", "MEGAFNVB.BMP"}, {}},
                    SizedDisk{"AnEarlierFileTakesTheRoomOfTheSecond", 2 * kPictureBytes, 1, false,
                              {"MEGQVHLH.BMP"}, {"MEGAFNVB.BMP"}},
                    SizedDisk{"FullOfEarlierFiles", 2 * kPictureBytes, 2 * kPictureBytes, false, {},
                              {"MEGQVHLH.BMP", "MEGAFNVB.BMP"}},
                    SizedDisk{"RoomForOneAtATime", kPictureBytes + 300000, 0, false, {"MEGQVHLH.BMP"},
                              {"MEGAFNVB.BMP"}},
                    SizedDisk{"DeletingGivesTheRoomBack", kPictureBytes + 300000, 0, true,
                              {"MEGQVHLH.BMP", "MEGAFNVB.BMP"}, {}}),
    [](const auto& info) { return info.param.name; });

// A picture that cannot be written whole is gone without a trace: the face hears it go.
TEST(PictureSaveFace, HearsAPictureThatTheDiskRefusedGo) {
  pc::MachineConfig config = SeedOne();
  config.diskFreeBytes = kPictureBytes - 1;
  std::vector<std::string> heard;
  testing::internal::CaptureStderr();
  const auto run = RunHeadless(plasmagen::Main, config, kTwoSaves, {}, std::make_unique<FileWatcher>(&heard));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(run.files.empty());
  EXPECT_EQ(heard, (std::vector<std::string>{"created MEGQVHLH.BMP", "deleted MEGQVHLH.BMP", "created MEGAFNVB.BMP",
                                             "deleted MEGAFNVB.BMP"}));
}

}  // namespace
