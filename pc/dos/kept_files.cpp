/*
 * Names wait in a pending list until a settle turns them into a bare count.
 */
#include "pc/dos/kept_files.h"

#include <algorithm>

namespace pc {

void KeptFiles::Deleted(std::string_view name) {
  if (const auto file = std::find(pending_.begin(), pending_.end(), name); file != pending_.end()) pending_.erase(file);
}

void KeptFiles::Dropped(std::string_view name) {
  if (const auto file = std::find(pending_.begin(), pending_.end(), name); file != pending_.end()) {
    pending_.erase(file);
  } else if (kept_ > 0) {
    // Settled names are forgotten, so only the number can drop.
    --kept_;
  }
}

void KeptFiles::Settle() {
  kept_ += pending_.size();
  pending_.clear();
}

}  // namespace pc
