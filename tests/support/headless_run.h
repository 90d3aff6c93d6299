#pragma once
// Runs a program in-process on a headless emulated PC, in a scratch folder, and keeps what it left.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string output;                                      // console text, UTF-8
  std::vector<uint8_t> frame;                              // video memory bytes 0..921599 at the end
  std::map<std::string, std::vector<uint8_t>> files;       // picture files left in the folder
  std::vector<pc::IntrCall> calls;                          // with config.recordCalls
  int bells = 0;
  uint64_t keptFiles = 0;    // as the machine counted them
  uint64_t failedSaves = 0;
  bool endedByFailedSave = false;
  bool countReached = false;
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs entry with the given settings; the button script and seed are given as on the command line. On the
// thread's installed run (see toolkit::RunScope), or on one of its own when the thread has none.
RunResult RunHeadless(int (*entry)(), pc::MachineConfig config, const std::string& buttons = "",
                      const std::filesystem::path& folder = {}, std::unique_ptr<pc::Face> face = nullptr);

// Reads a whole file; empty when it does not exist.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

}  // namespace testing_support
