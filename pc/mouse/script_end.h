#pragma once
// When a used-up button script can never end the run: its last state, answered for ever, keeps no new file.
//
// A program given the same state at every poll repeats itself: the cycle that follows is the one before. So
// once the script is used up, the run is over as soon as either
// - a full screen of rows has been stored since the last poll that got another state and since the last file
//   kept, so a whole picture was drawn under the repeated state and nothing was saved (plasmagen or scenegen
//   drawing, landgen starting landscapes that it then deletes), at a poll with no file open (landgen's
//   landscape being written might still be finished), or
// - the program polls twice in a row with nothing drawn, no file touched and no mode set in between, so it
//   waits for a state that the repeated one is not (landgen after a finished landscape or waiting for the
//   release, tilegen after a tile).
// A file counts as kept when it is complete on the disk and not deleted again before the next poll.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "pc/face.h"

namespace pc {

enum class ScriptEnd : uint8_t { kNone, kNothingKept, kWaiting };

class ScriptEndWatch {
 public:
  static constexpr uint32_t kRowsOfAPicture = 480;

  void RowStored() { ++rowsSameState_; }
  void ModeChanged() { busy_ = true; }
  void FileChanged(FileChange change, std::string_view name);

  // Every poll: the state answered, the state the script repeats, whether the script was used up before this
  // answer and whether anything was drawn since the last poll. Says why the run is over, if it is.
  ScriptEnd Poll(uint16_t answer, uint16_t repeated, bool usedUp, bool drew);

 private:
  uint32_t rowsSameState_ = 0;
  bool previousSame_ = false;  // the last poll got the repeated state
  bool busy_ = false;          // a file touched or a mode set since the last poll
  bool kept_ = false;          // a file completed since the last poll and still there
  std::string keptName_;
  std::set<std::string, std::less<>> open_;
};

}  // namespace pc
