#pragma once
// A scripted mouse: the button word for each status call in turn, e.g. "0*479,2,3".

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

  // Items STATE or STATE*COUNT, comma-separated; STATE 0..65535, COUNT >= 1. Empty on error, with a reason.
  static std::optional<ButtonScript> Parse(std::string_view text, std::string* error);

  explicit ButtonScript(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // The state for the next status call; once the script is used up, its last state for ever.
  uint16_t Next();
  // Every step has been answered as often as it says; from now on the last state only repeats.
  bool UsedUp() const;
  // The state answered for ever once the script is used up.
  uint16_t LastState() const { return steps_.back().state; }

 private:
  std::vector<Step> steps_;
  std::size_t index_ = 0;
  uint64_t usedOfStep_ = 0;
};

}  // namespace pc
