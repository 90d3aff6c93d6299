#pragma once
// Counts the files a run keeps, at the moment the program goes on from them, so that a run told to keep N
// ends at the same poll every time: a file counts once it is closed with every byte written (whether it is
// still on its way to the disk or not) and has not been deleted again by the next poll, as landgen deletes
// an interrupted landscape. One that the disk then fails to take no longer counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class KeptFiles {
 public:
  void Closed(std::string_view name) { pending_.emplace_back(name); }
  void Deleted(std::string_view name);
  // A file closed whole that could not be put on the disk after all.
  void Dropped(std::string_view name);
  // At every poll: the files closed since the last one and still there are kept.
  void Settle();
  // Kept so far, the files closed since the last poll among them.
  uint64_t count() const { return kept_ + pending_.size(); }
  uint64_t settled() const { return kept_; }

 private:
  uint64_t kept_ = 0;
  std::vector<std::string> pending_;
};

}  // namespace pc
