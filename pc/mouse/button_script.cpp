/*
 * Turns the text of a script into a flat vector of items, then walks it one state per call. The
 * parser is recursive, a group's content being a sequence again, while the links between items are
 * indices, which stay valid when the vector grows. Start must run once the items are filled and
 * before the first Next: it finds the last state and sets position_, the stack of places that Next
 * moves through the groups.
 */
#include "pc/mouse/button_script.h"

#include "pc/text/number_parse.h"
#include "pc/text/quoted_text.h"

namespace pc {

// Reads items and groups into the script's items, or says what is wrong with the text.
class ButtonScript::Parser {
 public:
  Parser(std::string_view text, std::vector<Item>& items) : text_(text), items_(items) {}

  // The items up to the end of the text; false with the reason.
  bool Script(std::string* error) {
    if (text_.empty()) return Fail("the button script is empty", error);
    if (!Sequence(0)) return Fail(reason_, error);
    if (pos_ < text_.size()) return Fail("unbalanced group: a ')' without its '(' in the button script", error);
    return true;
  }

 private:
  static bool Fail(std::string reason, std::string* error) {
    if (error) *error = std::move(reason);
    return false;
  }
  bool Refuse(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // The text from here up to the first of the stops, taken.
  std::string_view Take(std::string_view stops) {
    const std::size_t end = std::min(text_.find_first_of(stops, pos_), text_.size());
    const std::string_view token = text_.substr(pos_, end - pos_);
    pos_ = end;
    return token;
  }

  // Comma-separated items up to the end or a ')', linked in order.
  bool Sequence(int depth) {
    int32_t previous = -1;
    for (;;) {
      // ItemAt appends the item itself before anything inside it, so this is its index. In
      // "(5,6)*2,7" the group is item 0, its states are items 1 and 2, and 7 is item 3, so item 0
      // gets next 3.
      const auto item = static_cast<int32_t>(items_.size());
      if (!ItemAt(depth)) return false;
      if (previous >= 0) items_[static_cast<std::size_t>(previous)].next = item;
      previous = item;
      if (AtEnd() || Peek() == ')') return true;
      if (Peek() != ',') return Refuse("unexpected " + Quoted(text_.substr(pos_, 1)) + " in the button script");
      ++pos_;
    }
  }

  bool ItemAt(int depth) {
    if (AtEnd() || Peek() == ',' || Peek() == ')') return Refuse("empty item in the button script");
    const std::size_t index = items_.size();
    // Reached by index from here on: the items of a group are appended to the same vector, and a
    // reference would dangle once it reallocates.
    items_.emplace_back();
    if (Peek() == '(') {
      if (depth == kMostNesting) {
        return Refuse("groups nested deeper than " + std::to_string(kMostNesting) + " in the button script");
      }
      ++pos_;
      if (Peek() == ')') return Refuse("empty group '()' in the button script");
      items_[index].firstItem = static_cast<int32_t>(items_.size());
      if (!Sequence(depth + 1)) return false;
      if (Peek() != ')') return Refuse("unbalanced group: a '(' without its ')' in the button script");
      ++pos_;
    } else {
      const std::string_view text = Take(",*()");
      const auto state = ParseUnsigned(text, 65535);
      if (!state) return Refuse("button state " + Quoted(text) + " is not a number from 0 to 65535");
      items_[index].state = static_cast<uint16_t>(*state);
    }
    if (Peek() == '*') {
      ++pos_;
      // '*' is no stop here, so "5*2*3" is refused with '2*3' as its count.
      const std::string_view text = Take(",()");
      const auto count = ParseUnsigned(text, UINT64_MAX);
      if (!count || *count == 0) {
        return Refuse("repeat count " + Quoted(text) + " is not a whole number of at least 1");
      }
      items_[index].count = *count;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Item>& items_;
  std::string reason_;
};

std::optional<ButtonScript> ButtonScript::Parse(std::string_view text, std::string* error) {
  ButtonScript script;
  if (!Parser(text, script.items_).Script(error)) return std::nullopt;
  script.Start();
  return script;
}

ButtonScript::ButtonScript(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (!items_.empty()) items_.back().next = static_cast<int32_t>(items_.size());
    items_.push_back({step.state, step.count});
  }
  // Start reads item 0, so a list without steps becomes the state 0, answered once and then
  // repeated.
  if (items_.empty()) items_.emplace_back();
  Start();
}

void ButtonScript::Start() {
  // The last state: the last item of the script, and of its groups in turn.
  int32_t item = 0;
  for (;;) {
    while (items_[static_cast<std::size_t>(item)].next >= 0) item = items_[static_cast<std::size_t>(item)].next;
    if (items_[static_cast<std::size_t>(item)].firstItem < 0) break;
    item = items_[static_cast<std::size_t>(item)].firstItem;
  }
  lastState_ = items_[static_cast<std::size_t>(item)].state;
  position_ = {{0, 0}};
  Descend();
}

void ButtonScript::Descend() {
  for (int32_t first; (first = items_[static_cast<std::size_t>(position_.back().item)].firstItem) >= 0;) {
    position_.push_back({first, 0});
  }
}

uint16_t ButtonScript::Next() {
  if (position_.empty()) return lastState_;
  const uint16_t state = items_[static_cast<std::size_t>(position_.back().item)].state;
  // The state has had one more turn: on to the next state, leaving every group counted out on the way.
  for (;;) {
    // A push onto position_ can invalidate this reference, so it is not used after one.
    Place& place = position_.back();
    const Item& item = items_[static_cast<std::size_t>(place.item)];
    // "(1,2)*2,3" answers 1, 2, 1, 2, 3: after the first 2 the group has done 1 of 2 and its first
    // item is entered afresh; after the second 2 the group is counted out and its next item, 3,
    // follows.
    if (++place.done < item.count) {
      if (item.firstItem >= 0) {
        position_.push_back({item.firstItem, 0});
        Descend();
      }
      break;
    }
    if (item.next >= 0) {
      place = {item.next, 0};
      Descend();
      break;
    }
    position_.pop_back();
    // The outermost place goes with this answer, so UsedUp turns true as the last counted state is
    // returned, not one call later.
    if (position_.empty()) break;
  }
  return state;
}

}  // namespace pc
