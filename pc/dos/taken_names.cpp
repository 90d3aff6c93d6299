#include "pc/dos/taken_names.h"

#include <dirent.h>

#include <algorithm>
#include <charconv>

namespace pc {

std::string SuffixedName(std::string_view base, uint64_t suffix) {
  if (suffix <= 1) return std::string(base);
  const std::size_t dot = base.rfind('.');
  const std::string_view stem = base.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
  return std::string(stem) + "-" + std::to_string(suffix) + std::string(extension);
}

void TakenNames::ReadFolderOnce() {
  if (read_) return;
  read_ = true;
  // A folder that cannot be read leaves every name to be found taken at the naming.
  DIR* folder = opendir(folder_.c_str());
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) names_.insert(entry->d_name);
  closedir(folder);
}

uint64_t TakenNames::FirstFree(const std::string& base, uint64_t from) {
  std::lock_guard lock(mutex_);
  ReadFolderOnce();
  from = std::max<uint64_t>(from, 1);
  uint64_t& takenBelow = takenBelow_.try_emplace(base, 1).first->second;
  const bool fromTheFirstFree = from <= takenBelow;
  uint64_t suffix = std::max(from, takenBelow);
  while (names_.contains(SuffixedName(base, suffix))) ++suffix;
  if (fromTheFirstFree) takenBelow = suffix;
  return suffix;
}

void TakenNames::Take(const std::string& name) {
  std::lock_guard lock(mutex_);
  ReadFolderOnce();
  names_.insert(name);
}

void TakenNames::Free(const std::string& name) {
  std::lock_guard lock(mutex_);
  ReadFolderOnce();
  names_.erase(name);
  // The searches that would have passed it start from it again: the name as a base itself, and the base it
  // is a suffix of, "A-7.BMP" of "A.BMP".
  if (const auto own = takenBelow_.find(name); own != takenBelow_.end()) own->second = 1;
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = std::string_view(name).substr(0, dot);
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos) return;
  const std::string_view digits = stem.substr(dash + 1);
  uint64_t suffix = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), suffix);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '0' || suffix < 2) {
    return;
  }
  const std::string base = std::string(stem.substr(0, dash)) + (dot == std::string::npos ? "" : name.substr(dot));
  if (const auto of = takenBelow_.find(base); of != takenBelow_.end()) of->second = std::min(of->second, suffix);
}

}  // namespace pc
