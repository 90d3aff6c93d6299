#pragma once
// What the window shows of the emulated adapter: a copy of the visible part of video memory, taken on the
// program's thread and handed to the display thread, and its conversion to 32-bit pixels.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pc/face.h"
#include "pc/video/palette.h"

namespace pc {

struct VideoCard;
struct Dac;

struct FrameShape {
  int width = 0, height = 0;  // 0 x 0: a dark screen
};

// Text mode shows its 80x25 cells in the adapter's 8x8 font; the modes the window does not draw, a dark screen.
FrameShape ShapeOf(VideoMode mode);

struct FrameSnapshot {
  VideoMode mode = VideoMode::kText;
  std::vector<uint8_t> bytes;  // the bytes of video memory the mode shows (in text mode, the text screen)
  Palette dac{};
};

// textScreen: the kTextScreenBytes of the text screen.
void TakeSnapshot(const VideoCard& video, const Dac& dac, const uint8_t* textScreen, FrameSnapshot& snapshot);

// Writes the snapshot as 0xAARRGGBB pixels, rows top-down, pitch bytes apart.
void ToArgb(const FrameSnapshot& snapshot, uint32_t* pixels, std::size_t pitch);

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
