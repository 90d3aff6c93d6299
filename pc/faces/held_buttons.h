#pragma once
// The button word of the window (bit 0 left, bit 1 right, bit 2 middle), from the mouse buttons and the keys
// that stand in for them. The display thread presses and releases; the program's thread polls.
//
// The emulated PC computes far faster than the PCs these programs were made for: a save or a new picture that
// took seconds there takes milliseconds here, so a button held for one click would be acted on again and
// again. A held button therefore counts once per press: polls see it until the program has drawn something
// after seeing it, and then no more until a button is pressed again. A press adds to the buttons still held,
// so that left and right pressed one after the other are seen together.
//
// A tap (press and release between two polls, as a touchpad gives) counts until the program has acted on it
// too: at the poll that sees it and, when nothing is drawn in between, at the next one. That is where landgen,
// interrupted by a button after a row, decides what follows once it has deleted the landscape.

#include <array>
#include <cstdint>
#include <mutex>

namespace pc {

class ButtonInput {
 public:
  static constexpr int kSources = 32;

  // source: a small number for one mouse button or key (0..31); button: the bit it holds down. A press of a
  // source already held (a key's auto-repeat) changes nothing.
  void Press(int source, uint16_t button);
  void Release(int source);
  // Lets go of every source in the mask, e.g. the keys when the window loses the keyboard.
  void ReleaseAll(uint32_t sources);

  // idle: nothing was drawn since the last poll.
  uint16_t Poll(bool idle);

 private:
  uint16_t Held() const;

  std::mutex mutex_;
  std::array<uint16_t, kSources> buttonOf_{};
  uint32_t heldSources_ = 0;
  uint16_t pressed_ = 0;  // pressed since the last poll, held or not
  uint16_t carried_ = 0;  // pressed before the last poll, which saw them
  bool seen_ = false;     // a poll has seen the buttons held since the last press
  bool actedOn_ = false;  // and the program has drawn since
};

}  // namespace pc
