// The picture on the screen written finer, as the window's S key asks for it: named after the kept picture when
// that is the one on the screen (a landscape shown finished), else after the program, the seed and the picture's
// number; a second key for the same picture writes nothing new, also where --scale wrote it already.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "pc/machine.h"
#include "shell/programs.h"
#include "shell/run_program.h"
#include "shell/settings.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// A mouse left alone on which a person presses S at the given polls, counted from 1.
class KeyAtPolls final : public pc::Face {
 public:
  explicit KeyAtPolls(std::set<int> polls) : polls_(std::move(polls)) {}
  void Attach(pc::Machine& machine) override { machine_ = &machine; }
  uint16_t MouseButtons(bool) override {
    if (polls_.contains(++poll_)) machine_->AskScreenPicture();
    return 0;
  }

 private:
  std::set<int> polls_;
  int poll_ = 0;
  pc::Machine* machine_ = nullptr;
};

// The window's run, with the key's face in place of the window.
class KeyFront final : public shell::Front {
 public:
  explicit KeyFront(std::set<int> polls) : polls_(std::move(polls)) {}
  void Problem(const std::string& line) override { problems.push_back(line); }
  std::unique_ptr<pc::Face> MakeFace(const shell::Program&, const shell::Settings&, uint32_t, std::string*) override {
    return std::make_unique<KeyAtPolls>(polls_);
  }
  std::vector<std::string> problems;

 private:
  std::set<int> polls_;
};

struct KeyCase {
  std::string name;
  std::string program;
  std::string buttons;
  std::set<int> keyAt;                 // the polls at which S is pressed
  std::vector<std::string> settings;   // more
  std::vector<std::string> fineNames;  // beside the kept pictures; "*" stands for the kept picture's stem
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

std::map<std::string, std::vector<uint8_t>> RunWithKey(const KeyCase& c, const fs::path& folder) {
  std::vector<std::string_view> arguments = {"--seed", "5", "--buttons", c.buttons, "--pictures", folder.native()};
  for (const std::string& setting : c.settings) arguments.push_back(setting);
  auto settings = shell::ParseSettings(arguments);
  EXPECT_TRUE(std::holds_alternative<shell::Settings>(settings));
  KeyFront front(c.keyAt);
  EXPECT_EQ(shell::RunProgram(*shell::FindProgram(c.program), std::get<shell::Settings>(std::move(settings)), front),
            0);
  EXPECT_EQ(front.problems, std::vector<std::string>{});
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadFile(entry.path());
  return files;
}

class ScreenPictures : public testing::TestWithParam<KeyCase> {};

TEST_P(ScreenPictures, AreNamedAfterWhatIsOnTheScreenAndWrittenOnce) {
  const KeyCase& c = GetParam();
  ScratchFolder folder;
  const auto files = RunWithKey(c, folder.path());

  std::set<std::string> kept, fine;
  for (const auto& [name, bytes] : files) (name.find('@') == std::string::npos ? kept : fine).insert(name);
  ASSERT_EQ(kept.size(), 1u);
  const std::string stem = kept.begin()->substr(0, kept.begin()->rfind('.'));
  std::set<std::string> expected;
  for (std::string name : c.fineNames) {
    if (name.starts_with('*')) name = stem + name.substr(1);
    expected.insert(name);
  }
  EXPECT_EQ(fine, expected);
}

// landgen polls after each of its 480 rows, then waits for a button with the landscape finished and kept;
// plasmagen polls before each row, and right saves the picture and starts the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPictures,
    testing::Values(KeyCase{"TheKeptLandscapeTwice", "landgen", "0*480,0,0,2,0", {481, 482}, {}, {"*@4x.PNG"}},
                    KeyCase{"TheLandscapeBeingDrawn", "landgen", "0*480,2,0", {100, 101}, {}, {"landgen-5-1@4x.png"}},
                    KeyCase{"TheKeptLandscapeAtTheScaleOfScale", "landgen", "0*480,0,0,2,0", {481, 482},
                            {"--scale", "2"}, {"*@2x.PNG"}},
                    KeyCase{"PlasmagenBeforeAndAfterItsSave", "plasmagen", "0*10,2,0*5,3", {5, 8, 13}, {},
                            {"plasmagen-5-1@4x.png", "plasmagen-5-2@4x.png"}}),
    [](const auto& info) { return info.param.name; });

// The kept landscape written on the key is the very picture --scale writes of it.
TEST(ScreenPictureOfTheKeptLandscape, IsTheOneScaleWrites) {
  ScratchFolder keyed, scaled;
  const auto key = RunWithKey({"", "landgen", "0*480,0,2,0", {481}, {}, {}}, keyed.path());
  const auto scale = RunWithKey({"", "landgen", "0*480,0,2,0", {}, {"--scale", "4"}, {}}, scaled.path());
  ASSERT_EQ(key.size(), 2u);
  ASSERT_EQ(scale.size(), 2u);
  for (const auto& [name, bytes] : scale) {
    ASSERT_TRUE(key.contains(name)) << name;
    EXPECT_TRUE(key.at(name) == bytes) << name;
  }
}

}  // namespace
