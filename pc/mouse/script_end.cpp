/*
 * Gathers what happens between two polls into flags and a row count, which Poll weighs against the
 * script's state before it clears the flags.
 */
#include "pc/mouse/script_end.h"

namespace pc {

void ScriptEndWatch::FileChanged(FileChange change, std::string_view name) {
  busy_ = true;
  if (change == FileChange::kCreated) {
    open_.emplace(name);
    return;
  }
  if (const auto file = open_.find(name); file != open_.end()) open_.erase(file);
  if (change == FileChange::kCompleted) {
    kept_ = true;
    keptName_ = name;
  } else if (change == FileChange::kDeleted && kept_ && name == keptName_) {
    kept_ = false;  // landgen's interrupted landscape: completed, then deleted at once
  }
}

ScriptEnd ScriptEndWatch::Poll(uint16_t answer, uint16_t repeated, bool usedUp, bool drew) {
  const bool same = answer == repeated;
  // Comes before the tests below, so a file kept since the last poll sets the rows back to 0 and a
  // whole new picture must follow it.
  if (!same || kept_) rowsSameState_ = 0;
  ScriptEnd end = ScriptEnd::kNone;
  if (usedUp && same) {
    if (previousSame_ && !drew && !busy_) {
      end = ScriptEnd::kWaiting;
    } else if (rowsSameState_ >= kRowsOfAPicture && open_.empty()) {
      end = ScriptEnd::kNothingKept;
    }
  }
  previousSame_ = same;
  busy_ = kept_ = false;
  return end;
}

}  // namespace pc
