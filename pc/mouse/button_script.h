#pragma once
// A scripted mouse: the button word for each status call in turn, e.g. "0*479,2,3" or "(0*480,1)*1999,0*480,2,0".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class ButtonScript {
 public:
  struct Step {
    uint16_t state = 0;
    uint64_t count = 1;
  };

  // Groups may nest this deep; deeper is refused, so that no script can exhaust the parser's stack.
  static constexpr int kMostNesting = 64;

  // Items STATE, STATE*COUNT, (SCRIPT) or (SCRIPT)*COUNT, comma-separated; STATE 0..65535, COUNT >= 1. A group
  // is repeated as it is answered, never written out, so that any count costs no memory. Empty on error, with
  // a reason.
  static std::optional<ButtonScript> Parse(std::string_view text, std::string* error);

  // A script without groups.
  explicit ButtonScript(const std::vector<Step>& steps);

  // The state for the next status call; once the script is used up, its last state for ever.
  uint16_t Next();
  // Every step has been answered as often as it says; from now on the last state only repeats.
  bool UsedUp() const { return position_.empty(); }
  // The state answered for ever once the script is used up.
  uint16_t LastState() const { return lastState_; }

 private:
  // An item: a state, or a group of the items from firstItem on; each counted out count times, then the next.
  struct Item {
    uint16_t state = 0;
    uint64_t count = 1;
    int32_t firstItem = -1;  // a group's first item; -1 for a state
    int32_t next = -1;       // the item after this one in its group or in the script; -1 for the last
  };
  // Where the script stands in one group, from the outermost in: the item and how often it was counted out.
  struct Place {
    int32_t item;
    uint64_t done;
  };
  class Parser;

  ButtonScript() = default;
  // From the items as parsed, the script's first item being the first of them.
  void Start();
  // Into the groups that begin at the current item, down to its first state.
  void Descend();

  std::vector<Item> items_;
  std::vector<Place> position_;  // empty once the script is used up
  uint16_t lastState_ = 0;
};

}  // namespace pc
