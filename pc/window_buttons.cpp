#include "pc/window_buttons.h"

namespace pc {

void ButtonInput::Press(int source, uint16_t button) {
  if (source < 0 || source >= kSources) return;
  buttonOf_[source] = button;
  heldSources_ |= 1u << source;
  // Marked unseen before it shows as held, so that a poll in between cannot count one click twice.
  unseen_.fetch_or(button);
  Update();
}

void ButtonInput::Release(int source) {
  if (source < 0 || source >= kSources) return;
  ReleaseAll(1u << source);
}

void ButtonInput::ReleaseAll(uint32_t sources) {
  heldSources_ &= ~sources;
  Update();
}

void ButtonInput::Update() {
  uint16_t held = 0;
  for (int source = 0; source < kSources; ++source) {
    if (heldSources_ & (1u << source)) held = static_cast<uint16_t>(held | buttonOf_[source]);
  }
  held_.store(held);
}

uint16_t ButtonInput::Poll() {
  const uint16_t unseen = unseen_.exchange(0);
  return static_cast<uint16_t>(unseen | held_.load());
}

}  // namespace pc
