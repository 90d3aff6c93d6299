#include "landgen/run_loop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "landgen/land_synthesis.h"
#include "landgen/land_tables.h"
#include "pc/run_entry.h"
#include "tests/support/headless_run.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/picturefile.h"
#include "toolkit/random.h"

namespace {

using testing_support::RunHeadless;
using testing_support::RunResult;
using Folder = std::map<std::string, std::vector<uint8_t>>;

constexpr uint32_t kSeed = 7;
constexpr size_t kPictureBytes = 921654;

pc::MachineConfig SeededConfig() {
  pc::MachineConfig config;
  config.fixedClock = kSeed;
  return config;
}

// The generator's seed after a number of draws from kSeed.
uint32_t SeedAfter(uint64_t draws) {
  uint32_t seed = kSeed;
  for (uint64_t i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// The file name drawn after a number of draws from kSeed.
std::string NameAfter(uint64_t draws) {
  toolkit::State().randomSeed = SeedAfter(draws);
  toolkit::MakePictureName("PIC2", 4);
  return toolkit::State().pictureName + ".BMP";
}

bool IsMouseStatus(const pc::IntrCall& call) { return call.number == 0x33 && call.in.ax == 0x0003; }

TEST(LandRunLoop, ButtonStatesDecideWhatStaysOnDiskAndTheDraws) {
  // 4 draws for the name at start-up and after every finished picture, 128 for every picture's bank.
  const std::string first = NameAfter(0), second = NameAfter(4 + 128);
  struct Case {
    const char* buttons;
    uint64_t draws;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"0*480,2,0", 4 + 128 + 4, {first}},
      {"0*479,1,2,0", 4 + 128 + 4, {first}},           // found after row 0: the picture is finished
      {"0*478,1,2,0", 4 + 128, {}},                    // found after row 1: discarded
      {"1,2,0", 4 + 128, {}},                          // every picture gets its bottom row
      {"1,1,0*480,2,0", 4 + 128 + 128 + 4, {first}},   // the deleted picture's name is taken again
      {"0*480,3,0*480,2,0", 4 + 2 * (128 + 4), {first, second}},  // left and right together go on
      {"0*480,4,1,2,0", 4 + (128 + 4) + 128, {first}},            // so does the middle button
      {"1*7,2,0", 4 + 4 * 128, {}},                    // held left: four pictures of one row each
  };
  for (const Case& c : cases) {
    const RunResult run = RunHeadless(landgen::Main, SeededConfig(), c.buttons);
    EXPECT_EQ(run.exitCode, 0) << c.buttons;
    EXPECT_EQ(run.output, "Vesa Mode 640x400:64 KB Gran.\n") << c.buttons;
    EXPECT_EQ(toolkit::State().randomSeed, SeedAfter(c.draws)) << c.buttons;
    std::set<std::string> names;
    for (const auto& [name, bytes] : run.files) {
      names.insert(name);
      EXPECT_EQ(bytes.size(), kPictureBytes) << c.buttons << ": " << name;
    }
    EXPECT_EQ(names, c.files) << c.buttons;
  }
}

TEST(LandRunLoop, RightButtonEndsOnlyOnceEveryButtonIsUp) {
  pc::MachineConfig config = SeededConfig();
  config.recordCalls = true;
  const RunResult run = RunHeadless(landgen::Main, config, "0*480,2,2,2,0");
  EXPECT_EQ(run.exitCode, 0);
  std::vector<size_t> polls;
  size_t textMode = 0;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    if (IsMouseStatus(run.calls[i])) polls.push_back(i);
    if (run.calls[i].number == 0x10 && run.calls[i].in.ax == 0x0003) textMode = i;
  }
  // 480 rows, the wait, then held twice more in text mode before the release.
  ASSERT_EQ(polls.size(), 484u);
  EXPECT_GT(textMode, polls[480]);
  EXPECT_LT(textMode, polls[481]);
}

TEST(LandRunLoop, InterruptedLandscapeIsDeletedThroughAFileControlBlock) {
  pc::MachineConfig config = SeededConfig();
  config.recordCalls = true;
  const RunResult run = RunHeadless(landgen::Main, config, "0*5,1,2,0");
  EXPECT_TRUE(run.files.empty());
  const auto count = [&](uint8_t function) {
    return std::count_if(run.calls.begin(), run.calls.end(),
                         [&](const pc::IntrCall& call) { return call.number == 0x21 && call.in.ah() == function; });
  };
  EXPECT_EQ(count(0x13), 1);
  EXPECT_EQ(count(0x41), 0);
}

TEST(LandRunLoop, RowsGoToTheScreenMirroredAndToTheFileAsComputed) {
  const RunResult run = RunHeadless(landgen::Main, SeededConfig(), "0*480,2,0");
  ASSERT_EQ(run.files.size(), 1u);
  const std::vector<uint8_t>& file = run.files.begin()->second;
  ASSERT_EQ(file.size(), kPictureBytes);
  // The bank and the ridges are still the picture's; each sampled row is worked out again, position by position.
  landgen::ColourState& s = landgen::Program().colourState;
  for (int32_t y : {0, 100, 156, 256, 300, 316, 320, 399, 400, 401, 479}) {
    s.row = 400;
    landgen::RowSetup();  // rows 321..399 keep the weights of row 400
    s.row = y;
    landgen::RowSetup();
    for (int32_t x = 0; x < 640; ++x) {
      landgen::PixelColour(x);
      landgen::ReflectPixel(x);
      const uint8_t bgr[3] = {static_cast<uint8_t>(s.pixelRgb[2]), static_cast<uint8_t>(s.pixelRgb[1]),
                              static_cast<uint8_t>(s.pixelRgb[0])};
      const size_t column = 639 - static_cast<size_t>(x);
      ASSERT_EQ(std::memcmp(run.frame.data() + 1920 * y + 3 * column, bgr, 3), 0) << "row " << y << " x " << x;
      ASSERT_EQ(std::memcmp(file.data() + 54 + 1920 * (479 - y) + 3 * column, bgr, 3), 0) << "row " << y << " x " << x;
      s.planeX += s.fieldV;
    }
  }
  // The sky is not symmetric, so a row drawn the wrong way round could not pass.
  const auto top = run.frame.begin() + 1920 * 100;
  EXPECT_FALSE(std::equal(top, top + 960, std::make_reverse_iterator(top + 1920)));
}

TEST(LandRunLoop, UnwritableDiskChangesNeitherTheScreenNorTheDraws) {
  const RunResult written = RunHeadless(landgen::Main, SeededConfig(), "0*480,1,0*9,1,2,0");
  const uint32_t writtenSeed = toolkit::State().randomSeed;
  pc::MachineConfig config = SeededConfig();
  config.diskReadOnly = true;
  const RunResult refused = RunHeadless(landgen::Main, config, "0*480,1,0*9,1,2,0");
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_TRUE(refused.files.empty());
  EXPECT_EQ(toolkit::State().randomSeed, writtenSeed);
  EXPECT_EQ(refused.frame, written.frame);
}

// Drives the mouse and watches the frame and the folder as the program goes.
class WatchingFace : public pc::Face {
 public:
  static constexpr uint8_t kUntouched = 0xA5;

  WatchingFace(std::vector<uint16_t> states, std::filesystem::path folder)
      : states_(std::move(states)), folder_(std::move(folder)) {}

  void Attach(pc::Machine& machine) override { machine_ = &machine; }

  // The true-colour mode clears the frame; mark it instead, so that every stored row shows.
  void ModeChanged(pc::VideoMode mode) override {
    if (mode != pc::VideoMode::kTrueColour640x480) return;
    std::fill_n(machine_->video().memory.begin(), pc::kTrueColourFrameBytes, kUntouched);
  }

  // After the n-th row's worth of bytes of the first picture, row 480 - n must be drawn and the one above not.
  void RowStored() override {
    ++rowsStored_;
    if (rowsStored_ > 480) return;
    const int drawn = 480 - rowsStored_;
    if (Untouched(drawn) || (drawn > 0 && !Untouched(drawn - 1))) outOfOrder.push_back(rowsStored_);
  }

  uint16_t MouseButtons(bool) override {
    const uint16_t state = poll_ < states_.size() ? states_[poll_] : 0;
    ++poll_;
    if (state != 0) {
      folderAtPress.emplace_back();
      ReadFolder(folderAtPress.back());
    }
    return state;
  }

  std::vector<int> outOfOrder;       // the row counts after which the frame was not as it should be
  std::vector<Folder> folderAtPress;  // what the folder held at every poll that found a button

 private:
  bool Untouched(int row) const {
    const auto begin = machine_->video().memory.begin() + 1920 * row;
    return std::all_of(begin, begin + 1920, [](uint8_t byte) { return byte == kUntouched; });
  }
  void ReadFolder(Folder& into) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      into[entry.path().filename().string()] = testing_support::ReadFile(entry.path());
  }

  std::vector<uint16_t> states_;
  std::filesystem::path folder_;
  pc::Machine* machine_ = nullptr;
  int rowsStored_ = 0;
  size_t poll_ = 0;
};

TEST(LandRunLoop, LandscapeGrowsFromTheBottomAndAppearsOnDiskOnlyWhole) {
  testing_support::ScratchFolder scratch;
  // A finished picture, then one interrupted after its first row; the right button ends.
  std::vector<uint16_t> states(480, 0);
  states.insert(states.end(), {1, 1, 2, 0});
  auto face = std::make_unique<WatchingFace>(states, scratch.path());
  WatchingFace& watch = *face;
  pc::MachineConfig config = SeededConfig();
  config.currentDirectory = scratch.path().string();
  config.consoleOutput = [](std::string_view) {};
  pc::Machine machine(std::move(config), std::move(face));
  {
    pc::MachineScope scope(machine);
    ASSERT_EQ(pc::RunOnMachine(machine, landgen::Main).code, 0);
  }
  EXPECT_TRUE(watch.outOfOrder.empty()) << "first out of order after " << watch.outOfOrder.front() << " rows";

  const std::string name = NameAfter(0);
  const std::vector<uint8_t> final = testing_support::ReadFile(scratch.path() / name);
  ASSERT_EQ(final.size(), kPictureBytes);
  ASSERT_EQ(watch.folderAtPress.size(), 3u);
  // The wait after the finished picture, and the press after the first row of the next, whose file is open
  // and unnamed: the finished one is on its way to its name, and no name ever shows a short landscape.
  for (int press : {0, 1}) {
    EXPECT_TRUE(watch.folderAtPress[press].empty() || watch.folderAtPress[press] == (Folder{{name, final}}))
        << "press " << press << " saw " << watch.folderAtPress[press].size() << " files";
  }
  // The wait after it: the interrupted file never appeared, and the delete waited for the older one's name.
  EXPECT_EQ(watch.folderAtPress[2], (Folder{{name, final}}));
}

}  // namespace
