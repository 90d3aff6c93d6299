#include "pc/mouse/button_script.h"

#include "pc/text/number_parse.h"
#include "pc/text/quoted_text.h"

namespace pc {

std::optional<ButtonScript> ButtonScript::Parse(std::string_view text, std::string* error) {
  auto fail = [error](std::string reason) -> std::optional<ButtonScript> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (text.empty()) return fail("the button script is empty");
  std::vector<Step> steps;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    if (item.empty()) return fail("empty item in the button script");
    const std::size_t star = item.find('*');
    Step step;
    const auto state = ParseUnsigned(item.substr(0, star), 65535);
    if (!state) return fail("button state " + Quoted(item.substr(0, star)) + " is not a number from 0 to 65535");
    step.state = static_cast<uint16_t>(*state);
    if (star != std::string_view::npos) {
      const auto count = ParseUnsigned(item.substr(star + 1), UINT64_MAX);
      if (!count || *count == 0) {
        return fail("repeat count " + Quoted(item.substr(star + 1)) + " is not a whole number of at least 1");
      }
      step.count = *count;
    }
    steps.push_back(step);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ButtonScript(std::move(steps));
}

uint16_t ButtonScript::Next() {
  const Step& step = steps_[index_];
  if (index_ + 1 < steps_.size()) {
    if (++usedOfStep_ == step.count) {
      ++index_;
      usedOfStep_ = 0;
    }
  } else if (usedOfStep_ < step.count) {
    ++usedOfStep_;
  }
  return step.state;
}

bool ButtonScript::UsedUp() const { return index_ + 1 == steps_.size() && usedOfStep_ >= steps_.back().count; }

}  // namespace pc
