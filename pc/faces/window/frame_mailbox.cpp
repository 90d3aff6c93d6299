#include "pc/faces/window/frame_mailbox.h"

#include <utility>

namespace pc {

void FrameMailbox::Publish(const VideoCard& video, const Dac& dac, const uint8_t* textScreen) {
  std::lock_guard lock(mutex_);
  TakeSnapshot(video, dac, textScreen, pending_);
  fresh_ = true;
  wanted_.store(false, std::memory_order_relaxed);
}

bool FrameMailbox::Take(FrameSnapshot& shown) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  std::swap(shown, pending_);  // the old frame's buffer is reused by the next copy
  fresh_ = false;
  return true;
}

}  // namespace pc
