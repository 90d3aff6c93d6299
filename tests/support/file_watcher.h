#pragma once
// A face that keeps what it hears of the files, as a progress line or a list of files would show it.

#include <string>
#include <string_view>
#include <vector>

#include "pc/face.h"

namespace testing_support {

class FileWatcher : public pc::Face {
 public:
  explicit FileWatcher(std::vector<std::string>* heard) : heard_(heard) {}
  void FileChanged(pc::FileChange change, std::string_view name) override {
    static constexpr const char* kWords[] = {"created ", "completed ", "deleted "};
    heard_->push_back(kWords[static_cast<int>(change)] + std::string(name));
  }

 private:
  std::vector<std::string>* heard_;
};

}  // namespace testing_support
