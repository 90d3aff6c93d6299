#pragma once
// The button word of the window and the page (bit 0 left, bit 1 right, bit 2 middle), from the mouse buttons
// and the keys and controls that stand in for them. The display thread presses and releases; the program's
// thread polls.
//
// The emulated PC computes far faster than the PCs these programs were made for: a save or a new picture that
// took seconds there takes milliseconds here, so a button held for one click would be acted on again and
// again. A held button therefore counts once per press: polls see it until the program has drawn something
// after seeing it, and then no more until a button is pressed again. A press adds to the buttons still held,
// so that left and right pressed one after the other are seen together.
//
// People press two buttons together some tens of milliseconds apart, and the program acts on the first alone
// long before the second comes. A press with nothing else held is therefore kept from the polls for
// kChordWait: a second button pressed meanwhile makes the two one chord, seen together at once; a release
// ends the wait at once; and a single press is seen when the wait is over.
//
// A tap (press and release between two polls, as a touchpad gives) counts until the program has acted on it
// too: at the poll that sees it and, when nothing is drawn in between, at the next one. That is where landgen,
// interrupted by a button after a row, decides what follows once it has deleted the landscape.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

namespace pc {

class ButtonInput {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kSources = 32;
  // How long a lone press waits for a second button to make a chord with it.
  static constexpr auto kChordWait = std::chrono::milliseconds(50);

  // now: the clock the presses and polls are timed by; a test's own.
  explicit ButtonInput(std::function<Clock::time_point()> now = Clock::now) : now_(std::move(now)) {}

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
  // The press waiting for a chord is seen from now on.
  void EndWait();

  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::array<uint16_t, kSources> buttonOf_{};
  uint32_t heldSources_ = 0;
  uint16_t pressed_ = 0;  // pressed since the last poll, held or not
  uint16_t carried_ = 0;  // pressed before the last poll, which saw them
  bool seen_ = false;     // a poll has seen the buttons held since the last press
  bool actedOn_ = false;  // and the program has drawn since
  uint16_t waiting_ = 0;  // pressed alone and kept from the polls until a chord or the wait's end
  Clock::time_point waitingSince_{};
};

}  // namespace pc
