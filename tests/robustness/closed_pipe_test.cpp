// A standard output or error whose reader goes away: the run ends through its own ending, with every picture
// it kept whole and named, nothing else left in the folder, and exit code 141.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct PipeEnd {
  bool ended = false;
  int exitCode = -1;  // -1 when it died of a signal
  std::string otherStream;
};

// Runs argv in folder with the stream (1 or 2) into a pipe whose reader takes `lines` lines and then goes;
// 0 lines: a pipe without a reader from the start. The other stream goes to a file.
PipeEnd RunIntoPipe(const std::vector<std::string>& argv, const fs::path& folder, int stream, int lines) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const fs::path other = folder.parent_path() / (folder.filename().string() + ".other");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], stream);
  posix_spawn_file_actions_addopen(&actions, 3 - stream, other.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  if (lines == 0) close(ends[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned != 0) return {};
  if (lines > 0) {
    char byte;
    for (int seen = 0; seen < lines && read(ends[0], &byte, 1) == 1;) seen += byte == '\n';
    close(ends[0]);
  }
  PipeEnd end;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  end.ended = true;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  const auto text = ReadFile(other);
  end.otherStream.assign(text.begin(), text.end());
  fs::remove(other);
  return end;
}

struct ClosedPipe {
  std::string name;
  const char* program;
  std::vector<std::string> settings;  // after --headless --seed 11
  int stream;                         // the one whose reader goes
  int lines;                          // read before it goes
  std::string saves;                  // the script of the uninterrupted run that keeps what it keeps: "2*N,3"
  std::string otherStream;            // what the other stream holds in the end; "*" for anything
};

std::ostream& operator<<(std::ostream& out, const ClosedPipe& c) { return out << c.name; }

class ClosedPipes : public testing::TestWithParam<ClosedPipe> {};

TEST_P(ClosedPipes, EndTheRunCleanlyWithEveryKeptPictureWhole) {
  const ClosedPipe& c = GetParam();
  ScratchFolder work, plain;
  std::vector<std::string> argv{c.program, "--headless", "--seed", "11"};
  argv.insert(argv.end(), c.settings.begin(), c.settings.end());

  const PipeEnd end = RunIntoPipe(argv, work.path(), c.stream, c.lines);

  ASSERT_TRUE(end.ended) << "still running a minute after its reader went";
  EXPECT_EQ(end.exitCode, 141);
  if (c.otherStream != "*") {
    EXPECT_EQ(end.otherStream, c.otherStream);
  }
  // Whatever it kept is the start of the uninterrupted run, name for name and byte for byte.
  const std::vector<std::string> kept = FolderEntries(work.path());
  std::string script = c.saves;
  if (script == "2*N,3") script = kept.empty() ? "3" : "2*" + std::to_string(kept.size()) + ",3";
  ASSERT_EQ(robustness::RunToEnd({c.program, "--headless", "--seed", "11", "--buttons", script}, plain.path())
                .exitCode,
            0);
  EXPECT_EQ(kept, FolderEntries(plain.path()));
  for (const auto& name : kept) {
    EXPECT_EQ(ReadFile(work.path() / name), ReadFile(plain.path() / name)) << name;
  }
}

const std::string kProbeLine = "Vesa Mode 640x400:64 KB Gran.\n";
const std::string kStdoutClosed = "plasmagen: standard output was closed; ended as on a request to quit\n";

INSTANTIATE_TEST_SUITE_P(
    Moments, ClosedPipes,
    testing::Values(
        // Its first line already finds no reader: it ends at its first poll, having kept nothing.
        ClosedPipe{"StdoutWithoutReader", PLASMAGEN_PROGRAM, {"--buttons", "2*50,3"}, 1, 0, "2*N,3", kStdoutClosed},
        // The reader of the verbose lines goes after some of them, while pictures are written and named.
        ClosedPipe{"StderrAfterOneLine", PLASMAGEN_PROGRAM, {"--buttons", "2*300,3", "--verbose"}, 2, 1, "2*N,3", kProbeLine},
        ClosedPipe{"StderrAfterFiveLines", PLASMAGEN_PROGRAM, {"--buttons", "2*300,3", "--verbose"}, 2, 5, "2*N,3",
                   kProbeLine},
        ClosedPipe{"StderrAfterTwentyLines", PLASMAGEN_PROGRAM, {"--buttons", "2*300,3", "--verbose"}, 2, 20,
                   "2*N,3", kProbeLine},
        ClosedPipe{"ScenegenStderrAfterThreeLines", SCENEGEN_PROGRAM, {"--buttons", "2*300,3", "--verbose"}, 2, 3,
                   "2*N,3", kProbeLine},
        // The line that says the script ran out is the first on a standard error without a reader.
        ClosedPipe{"StderrAtTheScriptsEnd", PLASMAGEN_PROGRAM, {"--buttons", "0*479,2,0"}, 2, 0, "0*479,2,3",
                   kProbeLine}));

}  // namespace
