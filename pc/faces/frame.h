#pragma once
// What the window and the page show of the emulated adapter: a copy of the visible part of video memory and its
// conversion to 32-bit pixels, the text screen drawn in the adapter's font with the palette of the moment.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/face.h"
#include "pc/video/palette.h"

namespace pc {

struct VideoCard;
struct Dac;

struct FrameShape {
  int width = 0, height = 0;  // 0 x 0: a dark screen
};

// Text mode shows its 80x25 cells in the adapter's 8x8 font; the modes no face draws, a dark screen.
FrameShape ShapeOf(VideoMode mode);

struct FrameSnapshot {
  VideoMode mode = VideoMode::kText;
  std::vector<uint8_t> bytes;  // the bytes of video memory the mode shows (in text mode, the text screen)
  Palette dac{};
};

// textScreen: the kTextScreenBytes of the text screen.
void TakeSnapshot(const VideoCard& video, const Dac& dac, const uint8_t* textScreen, FrameSnapshot& snapshot);
// The same, as the given mode shows video memory: the mode just left, before a mode set clears it.
void TakeSnapshot(VideoMode mode, const VideoCard& video, const Dac& dac, const uint8_t* textScreen,
                  FrameSnapshot& snapshot);

// Writes the snapshot as 0xAARRGGBB pixels, rows top-down, pitch bytes apart.
void ToArgb(const FrameSnapshot& snapshot, uint32_t* pixels, std::size_t pitch);

}  // namespace pc
