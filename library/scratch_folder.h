#pragma once
// The private folder a run keeps its files in when the caller wants none left: each file is read back as soon
// as it is whole, and the folder goes with the object.

#include <string>

namespace library {

class ScratchFolder {
 public:
  // Empty path() with the reason in *error when no folder could be made.
  explicit ScratchFolder(std::string* error);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace library
