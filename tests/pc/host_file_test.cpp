// A host file takes its name only once it is whole, never replacing a file unless asked to: with an unnamed
// file where the file system has them, and with a short temporary name where it has not. The DOS layer's
// namer gives closed files their names in the background, in the order they were closed.

#include "pc/dos/host_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/file_namer.h"
#include "tests/support/file_watcher.h"
#include "tests/support/headless_run.h"
#include "toolkit/dos.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileWatcher;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string Text(const fs::path& path) {
  const auto bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

class HostFiles : public testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<pc::HostFile> Create(const std::string& name, pc::Naming naming) {
    int error = 0;
    auto file = pc::HostFile::Create((folder.path() / name).string(), naming, &error, GetParam());
    EXPECT_TRUE(file) << std::strerror(error);
    return file;
  }
  bool Put(pc::HostFile& file, const std::string& text) {
    return file.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) == text.size();
  }
  ScratchFolder folder;
};

TEST_P(HostFiles, ANewFileShowsUnderItsNameOnlyOnceWhole) {
  auto file = Create("A.BMP", pc::Naming::kWhenWhole);
  ASSERT_TRUE(Put(*file, std::string(100'000, 'a')));  // more than the buffer: some of it is on the disk
  const auto during = Entries(folder.path());
  EXPECT_FALSE(fs::exists(folder.path() / "A.BMP"));
  // The temporary name, where there is one, is short and dot-led, so that a listing of pictures passes over it.
  EXPECT_EQ(during.size(), GetParam() ? 0u : 1u);
  for (const auto& name : during) EXPECT_TRUE(name.starts_with(".pc-") && name.size() < 16) << name;
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"A.BMP"});
  EXPECT_EQ(Text(folder.path() / "A.BMP"), std::string(100'000, 'a'));
}

// What a writer that is gone left: its lock went with it. A file being written keeps its lock, also once it
// has a temporary name on its way to one that may be replaced.
TEST_P(HostFiles, OnlyTemporaryFilesWhoseWriterIsGoneAreRemoved) {
  WriteText(folder.path() / ".pc-AbCd12", "a kill left this");
  WriteText(folder.path() / ".pc-4711-0", "and this");
  WriteText(folder.path() / "A.BMP", "a picture");
  WriteText(folder.path() / ".hidden", "someone else's");
  auto writing = Create("B.BMP", pc::Naming::kWhenWhole);
  ASSERT_TRUE(Put(*writing, "being written"));
  const auto before = Entries(folder.path());

  EXPECT_EQ(pc::RemoveAbandonedTemporaries(folder.path().string()), 2);

  std::vector<std::string> expected{".hidden", "A.BMP"};
  for (const auto& name : before) {
    if (name.starts_with(".pc-") && name != ".pc-AbCd12" && name != ".pc-4711-0") expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder.path()), expected);
  EXPECT_TRUE(writing->Close());
  EXPECT_EQ(Text(folder.path() / "B.BMP"), "being written");
}

TEST_P(HostFiles, ANameTakenNowRefusesTheCreate) {
  WriteText(folder.path() / "A.BMP", "older");
  int error = 0;
  EXPECT_FALSE(pc::HostFile::Create((folder.path() / "A.BMP").string(), pc::Naming::kWhenWhole, &error, GetParam()));
  EXPECT_EQ(error, EEXIST);
}

TEST_P(HostFiles, ANameTakenMeanwhileIsNeverReplaced) {
  auto file = Create("A.BMP", pc::Naming::kWhenWhole);
  ASSERT_TRUE(Put(*file, "mine"));
  WriteText(folder.path() / "A.BMP", "someone else's");
  EXPECT_FALSE(file->GiveName());
  EXPECT_TRUE(file->nameTaken());
  file->Rename((folder.path() / "A-2.BMP").string());
  EXPECT_TRUE(file->GiveName());
  EXPECT_TRUE(Put(*file, ", whole"));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"A-2.BMP", "A.BMP"}));
  EXPECT_EQ(Text(folder.path() / "A.BMP"), "someone else's");
  EXPECT_EQ(Text(folder.path() / "A-2.BMP"), "mine, whole");

  // At the close, the file that could not get its name is dropped.
  file = Create("B.BMP", pc::Naming::kWhenWhole);
  WriteText(folder.path() / "B.BMP", "someone else's");
  EXPECT_FALSE(file->Close());
  EXPECT_TRUE(file->nameTaken());
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"A-2.BMP", "A.BMP", "B.BMP"}));
  EXPECT_EQ(Text(folder.path() / "B.BMP"), "someone else's");
}

TEST_P(HostFiles, AFileThatNeverGotItsNameLeavesNothing) {
  auto file = Create("A.BMP", pc::Naming::kWhenWhole);
  ASSERT_TRUE(Put(*file, std::string(100'000, 'a')));
  file.reset();
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{});
}

TEST_P(HostFiles, AReplacingFileTakesThePlaceOfTheOldOneAtTheEnd) {
  WriteText(folder.path() / "shot.bmp", "earlier");
  auto file = Create("shot.bmp", pc::Naming::kWhenWholeReplacing);
  ASSERT_TRUE(Put(*file, std::string(100'000, 'n')));
  EXPECT_EQ(Text(folder.path() / "shot.bmp"), "earlier");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"shot.bmp"});
  EXPECT_EQ(Text(folder.path() / "shot.bmp"), std::string(100'000, 'n'));
}

// Closed in the order A, B, C, after someone took A's name: each steps on from the suffix its own name
// carries, to the first name free by the time it is named.
TEST_P(HostFiles, TheNamerNamesThemInOrderAtTheFirstFreeSuffix) {
  const std::vector<std::pair<std::string, std::string>> closed{
      {"X.BMP", "a"}, {"X-2.BMP", "b"}, {"Y.BMP", std::string(100'000, 'c')}};
  std::vector<std::unique_ptr<pc::HostFile>> files;
  for (const auto& [name, text] : closed) {
    files.push_back(Create(name, pc::Naming::kWhenWhole));
    ASSERT_TRUE(Put(*files.back(), text));
    ASSERT_TRUE(files.back()->FinishWriting());
  }
  WriteText(folder.path() / "X.BMP", "someone else's");
  {
    pc::FileNamer namer(folder.path().string());
    for (std::size_t i = 0; i < files.size(); ++i) namer.Add(std::move(files[i]), closed[i].first);
    namer.Wait();
    const auto outcomes = namer.TakeOutcomes();
    ASSERT_EQ(outcomes.size(), 3u);
    const std::vector<std::string> named{"X-2.BMP", "X-3.BMP", "Y.BMP"};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_EQ(outcomes[i].closedAs, closed[i].first);
      EXPECT_EQ(outcomes[i].named, named[i]);
      EXPECT_EQ(outcomes[i].error, 0);
    }
    EXPECT_FALSE(namer.HasOutcomes());
  }
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"X-2.BMP", "X-3.BMP", "X.BMP", "Y.BMP"}));
  EXPECT_EQ(Text(folder.path() / "X.BMP"), "someone else's");
  EXPECT_EQ(Text(folder.path() / "X-2.BMP"), "a");
  EXPECT_EQ(Text(folder.path() / "X-3.BMP"), "b");
  EXPECT_EQ(Text(folder.path() / "Y.BMP"), closed[2].second);
}

// A file beside another (a picture's fine picture) is named only after it, under its final name, and goes
// with it when it cannot be saved: X is sent to a suffix and takes its fine picture along, Y fails and leaves
// nothing, Z's fine picture finds its own name taken.
TEST_P(HostFiles, AFileBesideIsNamedAfterItsFilesFinalNameOrDroppedWithIt) {
  const std::vector<std::string> names{"X.BMP", "Y.BMP", "Z.BMP"};
  std::vector<std::unique_ptr<pc::HostFile>> files, besides;
  for (const std::string& name : names) {
    files.push_back(Create(name, pc::Naming::kWhenWhole));
    ASSERT_TRUE(Put(*files.back(), name));
    ASSERT_TRUE(files.back()->FinishWriting());
    besides.push_back(Create("unknown yet", pc::Naming::kWhenWholeNamedLater));
    ASSERT_TRUE(Put(*besides.back(), "fine " + name));
    ASSERT_TRUE(besides.back()->FinishWriting());
  }
  files[1]->Fail(EIO);
  WriteText(folder.path() / "X.BMP", "someone else's");
  WriteText(folder.path() / "Z@2x.png", "someone else's");
  int told = 0;
  {
    pc::FileNamer namer(folder.path().string());
    for (std::size_t i = 0; i < names.size(); ++i) {
      namer.Add(std::move(files[i]), names[i],
                pc::FileNamer::Beside{std::move(besides[i]), "@2x.png", [&told](const auto&) { ++told; }});
    }
    namer.Wait();
    const auto outcomes = namer.TakeOutcomes();
    std::vector<std::string> named;
    for (const auto& outcome : outcomes) named.push_back(outcome.named + (outcome.told ? " beside" : ""));
    EXPECT_EQ(named, (std::vector<std::string>{"X-2.BMP", "X-2@2x.png beside", "", "Z.BMP", "Z@2x-2.png beside"}));
    EXPECT_EQ(outcomes[2].error, EIO);
  }
  EXPECT_EQ(told, 0) << "told by the namer itself rather than where its outcomes are heard";
  EXPECT_EQ(Entries(folder.path()),
            (std::vector<std::string>{"X-2.BMP", "X-2@2x.png", "X.BMP", "Z.BMP", "Z@2x-2.png", "Z@2x.png"}));
  EXPECT_EQ(Text(folder.path() / "X-2@2x.png"), "fine X.BMP");
  EXPECT_EQ(Text(folder.path() / "Z@2x-2.png"), "fine Z.BMP");
}

INSTANTIATE_TEST_SUITE_P(Ways, HostFiles, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "TemporaryName"; });

TEST(NextSuffixedName, CountsOnFromTheSuffixTheNameCarries) {
  const std::pair<const char*, const char*> cases[] = {
      {"MEGQVHLH.BMP", "MEGQVHLH-2.BMP"}, {"MEGQVHLH-2.BMP", "MEGQVHLH-3.BMP"},
      {"A-9998.BMP", "A-9999.BMP"},       {"A-9999.BMP", "A-10000.BMP"},
      {"A-1.BMP", "A-2.BMP"},             {"NOEXT", "NOEXT-2"},
      {"A-B.BMP", "A-B-2.BMP"},           {"A-02.BMP", "A-02-2.BMP"},
      {"A-.BMP", "A--2.BMP"},
  };
  for (const auto& [name, next] : cases) EXPECT_EQ(pc::NextSuffixedName(name), next) << name;
}

// The folder is read once; the names the run takes and frees keep it up to date from then on.
TEST(TakenNames, FindTheFirstFreeSuffixFromTheFolderReadOnce) {
  ScratchFolder folder;
  for (const char* name : {"A.BMP", "A-2.BMP", "A-3.BMP", "A-5.BMP", "B-2.BMP", "A-1.BMP"}) {
    WriteText(folder.path() / name, "");
  }
  pc::TakenNames taken(folder.path().string());
  EXPECT_EQ(taken.FirstFree("A.BMP"), 4u);
  EXPECT_EQ(taken.FirstFree("B.BMP"), 1u);
  EXPECT_EQ(taken.FirstFree("A-1.BMP"), 2u);  // "A-1-2.BMP"
  EXPECT_EQ(taken.FirstFree("A.BMP", 5), 6u);
  // A file made after the reading is not seen until the run takes its name, or finds it taken.
  WriteText(folder.path() / "C.BMP", "");
  EXPECT_EQ(taken.FirstFree("C.BMP"), 1u);
  taken.Take("A-4.BMP");
  EXPECT_EQ(taken.FirstFree("A.BMP"), 6u);
  taken.Free("A-3.BMP");
  EXPECT_EQ(taken.FirstFree("A.BMP"), 3u);
  taken.Free("A.BMP");
  EXPECT_EQ(taken.FirstFree("A.BMP"), 1u);
}

// Ten thousand names taken cost one reading of the folder, not a system call each.
TEST(TakenNames, HaveNoLastSuffix) {
  ScratchFolder folder;
  WriteText(folder.path() / "x.BMP", "");
  for (int suffix = 2; suffix <= 10004; ++suffix) WriteText(folder.path() / ("x-" + std::to_string(suffix) + ".BMP"), "");
  pc::TakenNames taken(folder.path().string());
  EXPECT_EQ(taken.FirstFree("x.BMP"), 10005u);
  taken.Take("x-10005.BMP");
  EXPECT_EQ(taken.FirstFree("x.BMP"), 10006u);
}

// The DOS layer: what a program sees of files that are named after their close.
class NamedAfterTheClose : public testing::Test {
 protected:
  NamedAfterTheClose() : machine_(Config(), std::make_unique<FileWatcher>(&heard_)), scope_(machine_) {}
  pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.currentDirectory = folder_.path().string();
    return config;
  }
  int32_t CreateWithText(const std::string& name, const std::string& text) {
    const int32_t handle = toolkit::dos::CreateNewFile(name, nullptr, nullptr);
    EXPECT_NE(handle, toolkit::dos::kNoFile) << name;
    EXPECT_EQ(toolkit::dos::WriteFile(handle, reinterpret_cast<const uint8_t*>(text.data()),
                                      static_cast<uint16_t>(text.size())),
              text.size());
    return handle;
  }

  ScratchFolder folder_;
  std::vector<std::string> heard_;
  pc::Machine machine_;
  pc::MachineScope scope_;
};

// Closed means there, as DOS has it, whether or not the namer has got to it yet.
TEST_F(NamedAfterTheClose, ANameWaitingForItsFileIsTakenForACreateNew) {
  EXPECT_TRUE(toolkit::dos::CloseFile(CreateWithText("A.BMP", "first")));
  bool exists = false;
  uint16_t error = 0;
  EXPECT_EQ(toolkit::dos::CreateNewFile("A.BMP", &exists, &error), toolkit::dos::kNoFile);
  EXPECT_TRUE(exists);
  EXPECT_EQ(error, toolkit::dos::kFileExists);
  machine_.WaitForFiles();
  EXPECT_EQ(Entries(folder_.path()), std::vector<std::string>{"A.BMP"});
  EXPECT_EQ(Text(folder_.path() / "A.BMP"), "first");
  EXPECT_EQ(heard_, (std::vector<std::string>{"created A.BMP", "completed A.BMP"}));
}

// The folder goes away while the file is written: the close has every byte, the name cannot be given.
TEST_F(NamedAfterTheClose, AFileThatCannotBeNamedIsDroppedAndNamedOnStandardError) {
  const int32_t handle = CreateWithText("A.BMP", "lost");
  std::error_code error;
  if (!fs::remove(folder_.path(), error)) GTEST_SKIP() << "the temporary file keeps a name in the folder here";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(toolkit::dos::CloseFile(handle));
  machine_.WaitForFiles();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "could not save A.BMP: the folder cannot be found\n");
  EXPECT_EQ(heard_, (std::vector<std::string>{"created A.BMP", "deleted A.BMP"}));
}

}  // namespace
