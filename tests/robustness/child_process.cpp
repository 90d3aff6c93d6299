/*
 * Forks a program with its standard streams redirected, polls until it ends or its deadline
 * passes, and reads its output back from two files. The polling, the forced kill and the
 * destructor share reaped_: once waitpid has collected the child, its process number may be
 * reused, so they test the flag before waiting again. The files last only as long as the object,
 * so Wait copies their text into its result.
 */
#include "tests/robustness/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "tests/support/headless_run.h"

namespace robustness {

namespace {

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = testing_support::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Output files live beside the folder, so the folder holds only what the program wrote.
std::filesystem::path OutputPath(const std::filesystem::path& folder, const char* stream) {
  // For example, /tmp/run with "out" gives /tmp/run.out.
  return folder.parent_path() / (folder.filename().string() + "." + stream);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder)
    : outFile_(OutputPath(folder, "out")), errFile_(OutputPath(folder, "err")) {
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // Built before the fork, because building strings may allocate memory, which is not
  // async-signal-safe.
  const std::string out = outFile_.string(), err = errFile_.string(), where = folder.string();
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until the exec.
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(where.c_str()) != 0) {
      _exit(126);
    }
    // Returns only on failure. A relative argv[0] is looked up from folder, since chdir has
    // already happened.
    execv(arguments[0], arguments.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  // A failed fork leaves -1, and kill(-1) would signal every process it may.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(outFile_, ignored);
  std::filesystem::remove(errFile_, ignored);
}

void ChildProcess::Signal(int signal) const { kill(pid_, signal); }

bool ChildProcess::Running() {
  if (reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

Finished ChildProcess::Wait(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Finished finished;
  // Asks once more, so a child that ended during the last sleep still counts as ended.
  finished.ended = !Running();
  if (!finished.ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  if (WIFEXITED(status_)) finished.exitCode = WEXITSTATUS(status_);
  finished.out = ReadText(outFile_);
  finished.err = ReadText(errFile_);
  return finished;
}

Finished RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  ChildProcess child(argv, folder);
  return child.Wait();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The iteration order is unspecified; sorting lets callers compare two folders directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace robustness
