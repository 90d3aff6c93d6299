#pragma once
// The window's frames: taken on the program's thread and handed to the display thread.

#include <atomic>
#include <mutex>

#include "pc/faces/frame.h"

namespace pc {

// Hands frames from the program's thread to the display thread: the display asks once a display frame, the
// program copies at its next row or poll, so the drawing never waits for the display.
class FrameMailbox {
 public:
  void Ask() { wanted_.store(true, std::memory_order_relaxed); }
  bool Wanted() const { return wanted_.load(std::memory_order_relaxed); }
  void Publish(const VideoCard& video, const Dac& dac, const uint8_t* textScreen);
  // Swaps the newest frame into shown; false when there is none since the last take.
  bool Take(FrameSnapshot& shown);

 private:
  std::mutex mutex_;
  FrameSnapshot pending_;
  bool fresh_ = false;
  std::atomic<bool> wanted_ = false;
};

}  // namespace pc
