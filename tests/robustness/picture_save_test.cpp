// Saves that meet a taken name, a write-protected disk or a full one: nothing lost, nothing short left behind,
// and the program goes on exactly as it would have.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <optional>

#include "plasmagen/run_loop.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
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

}  // namespace
