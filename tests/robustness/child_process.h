#pragma once
// Starts a real executable in a folder of its own, as a person or a script would, and keeps what it printed.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace robustness {

struct Finished {
  bool ended = false;  // false: still running at the deadline, and then killed
  int exitCode = -1;   // -1 when it died of a signal
  std::string out, err;
};

class ChildProcess {
 public:
  // argv[0] is the executable's path; its standard input is empty.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const;
  pid_t pid() const { return pid_; }
  bool Running();
  // Waits for the end; past the deadline the child is killed.
  Finished Wait(std::chrono::milliseconds deadline = std::chrono::seconds(60));

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  std::filesystem::path outFile_, errFile_;
};

// Runs to the end and returns what it left.
Finished RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& folder);

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace robustness
