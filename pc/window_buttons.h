#pragma once
// The button word of the window (bit 0 left, bit 1 right, bit 2 middle), from the mouse buttons and the keys
// that stand in for them. The display thread presses and releases; the program's thread polls.

#include <array>
#include <atomic>
#include <cstdint>

namespace pc {

class ButtonInput {
 public:
  static constexpr int kSources = 32;

  // source: a small number for one mouse button or key (0..31); button: the bit it holds down.
  void Press(int source, uint16_t button);
  void Release(int source);
  // Lets go of every source in the mask, e.g. the keys when the window loses the keyboard.
  void ReleaseAll(uint32_t sources);

  // The buttons held now, and those pressed since the last poll: a click quicker than the program's polls
  // still counts, once.
  uint16_t Poll();

 private:
  void Update();

  // Display thread only.
  std::array<uint16_t, kSources> buttonOf_{};
  uint32_t heldSources_ = 0;
  // Shared.
  std::atomic<uint16_t> held_ = 0;
  std::atomic<uint16_t> unseen_ = 0;
};

}  // namespace pc
