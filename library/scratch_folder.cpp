#include "library/scratch_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace library {

namespace {

// TMPDIR when the user set one; else memory, where the disk never waits for files that live a moment; else
// the system's temporary folder.
std::string ScratchParent() {
  if (const char* chosen = std::getenv("TMPDIR"); chosen && *chosen) return chosen;
  if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  std::error_code ignored;
  return std::filesystem::temp_directory_path(ignored).string();
}

}  // namespace

ScratchFolder::ScratchFolder(std::string* error) {
  std::string pattern = ScratchParent() + "/picturegen-run-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) {
    path_ = name.data();
  } else {
    *error = "cannot make a folder for the run's files in " + ScratchParent() + ": " + std::strerror(errno);
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace library
