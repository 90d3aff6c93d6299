/*
 * Turns presses and releases from numbered sources into the button word a poll returns. A press
 * alone starts in waiting_, moves to pressed_ through EndWait, and to carried_ at the poll that
 * reports it. Held and EndWait take no lock: their callers already hold mutex_.
 */
#include "pc/faces/held_buttons.h"

namespace pc {

void ButtonInput::Press(int source, uint16_t button) {
  if (source < 0 || source >= kSources) return;
  std::lock_guard lock(mutex_);
  if (heldSources_ & (1u << source)) return;
  // Asked before this source is marked held, or the press would count itself as company.
  const bool alone = Held() == 0;
  buttonOf_[source] = button;
  heldSources_ |= 1u << source;
  if (alone) {
    waiting_ = button;
    waitingSince_ = now_();
    return;
  }
  // The same button from another source while it waits: it waits on.
  if (waiting_ && (waiting_ | button) == waiting_) return;
  // Joining a held button: a chord, seen at once, together with the press that waited.
  waiting_ = static_cast<uint16_t>(waiting_ | button);
  EndWait();
}

void ButtonInput::Release(int source) {
  if (source < 0 || source >= kSources) return;
  ReleaseAll(1u << source);
}

void ButtonInput::ReleaseAll(uint32_t sources) {
  std::lock_guard lock(mutex_);
  for (int source = 0; source < kSources; ++source) {
    // Looked at before the sources are cleared below: the press moves to pressed_, so the next
    // poll still reports it.
    if ((sources & heldSources_ & (1u << source)) && (buttonOf_[source] & waiting_)) EndWait();  // a short press
  }
  heldSources_ &= ~sources;
}

void ButtonInput::EndWait() {
  if (!waiting_) return;
  pressed_ = static_cast<uint16_t>(pressed_ | waiting_);
  waiting_ = 0;
  seen_ = actedOn_ = false;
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
  if (waiting_ && now_() - waitingSince_ >= kChordWait) EndWait();
  if (seen_ && !idle) actedOn_ = true;
  const uint16_t held = static_cast<uint16_t>(Held() & ~waiting_);
  // A tap of button 1 gives 1 at the first poll, 1 again if the next is idle, then 0.
  const auto word = static_cast<uint16_t>(pressed_ | (idle ? carried_ : 0) | (actedOn_ ? 0 : held));
  carried_ = pressed_;
  pressed_ = 0;
  seen_ = true;
  return word;
}

}  // namespace pc
