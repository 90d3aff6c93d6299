// Runs at once in one process: the four programs, with different seeds, counts and fine scales, on eight
// threads together, leave every file byte for byte as the same runs made one after another do. Built once more
// with the thread sanitizer (scripts/test --tsan), which then also sees that the runs share nothing unguarded.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "pc/faces/headless/headless_face.h"
#include "shell/programs.h"
#include "shell/run_program.h"
#include "shell/settings.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, std::vector<uint8_t>>;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// A headless run that keeps its lines to itself, so that eight of them can go at once.
class SilentFront : public shell::Front {
 public:
  void Problem(const std::string& line) override { problems.push_back(line); }
  std::unique_ptr<pc::Face> MakeFace(const shell::Program&, const shell::Settings&, uint32_t, std::string*) override {
    return pc::MakeHeadlessFace({});
  }
  void Configure(pc::MachineConfig& config) override { config.consoleOutput = [](std::string_view) {}; }
  std::vector<std::string> problems;
};

struct RunCase {
  const char* program;
  const char* seed;
  const char* count;
  const char* scale;
};

// Every program twice, each time with another seed and count, and every scale from 1 to 4 among them.
constexpr RunCase kRuns[] = {
    {"plasmagen", "11", "2", "1"}, {"plasmagen", "12", "1", "3"}, {"landgen", "21", "2", "2"},
    {"landgen", "22", "1", "4"},   {"scenegen", "31", "2", "1"},  {"scenegen", "32", "1", "2"},
    {"tilegen", "41", "3", "4"},   {"tilegen", "42", "2", "3"},
};

struct Outcome {
  int code = -1;
  std::vector<std::string> problems;
  Folder files;
};

Outcome RunInto(const RunCase& run, const fs::path& folder) {
  const std::vector<std::string_view> arguments = {"--headless", "--seed", run.seed,     "--count",
                                                   run.count,    "--scale", run.scale,   "--pictures",
                                                   folder.native()};
  auto settings = shell::ParseSettings(arguments);
  SilentFront front;
  Outcome outcome;
  outcome.code = shell::RunProgram(*shell::FindProgram(run.program), std::get<shell::Settings>(std::move(settings)),
                                   front);
  outcome.problems = front.problems;
  for (const auto& entry : fs::directory_iterator(folder)) {
    outcome.files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return outcome;
}

std::string Named(const RunCase& run) {
  return std::string(run.program) + " --seed " + run.seed + " --count " + run.count + " --scale " + run.scale;
}

TEST(ConcurrentRuns, EightAtOnceWriteWhatEachWritesAlone) {
  constexpr std::size_t kCount = std::size(kRuns);
  std::vector<Outcome> alone(kCount), together(kCount);
  {
    std::vector<ScratchFolder> folders(kCount);
    for (std::size_t i = 0; i < kCount; ++i) alone[i] = RunInto(kRuns[i], folders[i].path());
  }
  {
    std::vector<ScratchFolder> folders(kCount);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kCount; ++i) {
      threads.emplace_back([&, i] { together[i] = RunInto(kRuns[i], folders[i].path()); });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    const RunCase& run = kRuns[i];
    EXPECT_EQ(alone[i].code, 0) << Named(run);
    EXPECT_TRUE(alone[i].problems.empty()) << Named(run) << ": " << alone[i].problems.front();
    // Each kept picture, and beside it its fine picture when the scale asks for one.
    const std::size_t files = std::stoul(run.count) * (std::string_view(run.scale) == "1" ? 1 : 2);
    EXPECT_EQ(alone[i].files.size(), files) << Named(run);
    EXPECT_EQ(together[i].code, alone[i].code) << Named(run);
    EXPECT_EQ(together[i].problems, alone[i].problems) << Named(run);
    ASSERT_EQ(together[i].files.size(), alone[i].files.size()) << Named(run);
    for (const auto& [name, bytes] : alone[i].files) {
      const auto found = together[i].files.find(name);
      ASSERT_NE(found, together[i].files.end()) << Named(run) << ": " << name;
      EXPECT_TRUE(found->second == bytes) << Named(run) << ": " << name << " differs";
    }
  }
}

}  // namespace
