#include "pc/faces/held_buttons.h"

namespace pc {

void ButtonInput::Press(int source, uint16_t button) {
  if (source < 0 || source >= kSources) return;
  std::lock_guard lock(mutex_);
  if (heldSources_ & (1u << source)) return;
  buttonOf_[source] = button;
  heldSources_ |= 1u << source;
  pressed_ = static_cast<uint16_t>(pressed_ | button);
  seen_ = actedOn_ = false;
}

void ButtonInput::Release(int source) {
  if (source < 0 || source >= kSources) return;
  ReleaseAll(1u << source);
}

void ButtonInput::ReleaseAll(uint32_t sources) {
  std::lock_guard lock(mutex_);
  heldSources_ &= ~sources;
}

uint16_t ButtonInput::Held() const {
  uint16_t held = 0;
  for (int source = 0; source < kSources; ++source) {
    if (heldSources_ & (1u << source)) held = static_cast<uint16_t>(held | buttonOf_[source]);
  }
  return held;
}

uint16_t ButtonInput::Poll(bool idle) {
  std::lock_guard lock(mutex_);
  if (seen_ && !idle) actedOn_ = true;
  const auto word = static_cast<uint16_t>(pressed_ | (idle ? carried_ : 0) | (actedOn_ ? 0 : Held()));
  carried_ = pressed_;
  pressed_ = 0;
  seen_ = true;
  return word;
}

}  // namespace pc
