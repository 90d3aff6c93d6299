// A run started with standard input, output or error closed: no picture file takes the free descriptor, so
// every file it keeps is byte for byte what a run with all three open keeps, whatever the run writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// Runs argv in folder with the descriptors of closed shut and the others on /dev/null; its exit code, -1 when
// it did not end by itself within a minute.
int RunWithClosed(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<int>& closed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Settles all three descriptors explicitly, so that none is inherited from the test. For closed
  // = {0, 2}, the child starts with 0 and 2 shut and 1 on /dev/null. Each open lands on the
  // descriptor it names, even when a lower one is free.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (std::find(closed.begin(), closed.end(), descriptor) != closed.end()) {
      // A closed number is free again, and the system gives a newly opened file the lowest free
      // one. This is how a picture could end up on descriptor 1 or 2.
      posix_spawn_file_actions_addclose(&actions, descriptor);
    } else {
      posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
    }
  }
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer.
  arguments.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // With WNOHANG the call returns 0 while the child still runs, which leaves room to check the
  // deadline between polls.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One combination of closed descriptors and the run to try it on. The name becomes part of the
// test's name, so it must be unique and alphanumeric.
struct ClosedStreams {
  std::string name;
  std::vector<int> closed;
  const char* program;
  std::vector<std::string> settings;
};

std::ostream& operator<<(std::ostream& out, const ClosedStreams& c) { return out << c.name; }

class ClosedStandardStreams : public testing::TestWithParam<ClosedStreams> {};

TEST_P(ClosedStandardStreams, LeaveEveryPictureAsARunWithThemOpenDoes) {
  const ClosedStreams& c = GetParam();
  ScratchFolder work, plain;
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.settings.begin(), c.settings.end());
  ASSERT_EQ(robustness::RunToEnd(argv, plain.path()).exitCode, 0);

  EXPECT_EQ(RunWithClosed(argv, work.path(), c.closed), 0);

  const std::vector<std::string> kept = FolderEntries(work.path());
  // Stops on differing names, because the loop reads every name from both folders.
  ASSERT_EQ(kept, FolderEntries(plain.path()));
  for (const auto& name : kept) EXPECT_EQ(ReadFile(work.path() / name), ReadFile(plain.path() / name)) << name;
}

// Verbose runs also write to standard error, text that would land inside a picture if its file
// held descriptor 2.
const std::vector<std::string> kVerbose{"--headless", "--seed", "5", "--count", "5", "--verbose"};
const std::vector<std::string> kFine{"--headless", "--seed", "3", "--count", "2", "--verbose", "--scale", "2",
                                     "--format", "png", "--name", "{program}-{n}"};

// The first seven cases are all the non-empty subsets of the three descriptors.
INSTANTIATE_TEST_SUITE_P(
    Closed, ClosedStandardStreams,
    testing::Values(ClosedStreams{"Input", {0}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"Output", {1}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"Error", {2}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"InputAndOutput", {0, 1}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"InputAndError", {0, 2}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"OutputAndError", {1, 2}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"AllThree", {0, 1, 2}, PLASMAGEN_PROGRAM, kVerbose},
                    ClosedStreams{"ErrorWithFinePngs", {2}, TILEGEN_PROGRAM, kFine},
                    ClosedStreams{"AllThreeWithFinePngs", {0, 1, 2}, TILEGEN_PROGRAM, kFine}),
    [](const auto& info) { return info.param.name; });

}  // namespace
