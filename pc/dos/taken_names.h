#pragma once
// The names a folder's files have, read once and then kept up to date with the names the run gives and the
// names it finds taken, so that the first free numeric suffix of a name ("A.BMP", "A-2.BMP", "A-3.BMP", ...)
// is found in memory, however many are taken, instead of with a system call a suffix. A name someone else
// takes after the reading shows when the file is named, and is added then. Safe to use from many threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace pc {

// The name with the numeric suffix given: ("A.BMP", 1) -> "A.BMP", ("A-1.BMP", 3) -> "A-1-3.BMP".
std::string SuffixedName(std::string_view base, uint64_t suffix);

class TakenNames {
 public:
  explicit TakenNames(std::string folder) : folder_(std::move(folder)) {}

  // The first suffix of base from `from` on whose name is not known to be taken.
  uint64_t FirstFree(const std::string& base, uint64_t from = 1);
  // A name that a file has now, or that one of the run's files is to get.
  void Take(const std::string& name);
  // A name that none of the run's files is to get after all, nor has: dropped, or deleted.
  void Free(const std::string& name);

 private:
  void ReadFolderOnce();

  const std::string folder_;
  std::mutex mutex_;
  bool read_ = false;
  std::unordered_set<std::string> names_;
  // For a base: every suffix below this one is taken, so that a search goes on from where the last one ended.
  std::unordered_map<std::string, uint64_t> takenBelow_;
};

}  // namespace pc
