// A host file takes its name only once it is whole, never replacing a file unless asked to: with an unnamed
// file where the file system has them, and with a short temporary name where it has not.

#include "pc/host_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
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

INSTANTIATE_TEST_SUITE_P(Ways, HostFiles, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "TemporaryName"; });

}  // namespace
