/*
 * Copies what the emulated adapter shows and turns the copy into 32-bit pixels. TakeSnapshot
 * gathers the mode, the DAC and the bytes of that mode, after which ToArgb needs nothing but the
 * snapshot. Text goes through the font and the palette, indexed pixels through the DAC alone, and
 * true-colour pixels are only reordered.
 */
#include "pc/faces/frame.h"

#include "pc/video/font8x8.h"
#include "pc/machine.h"

namespace pc {

namespace {

uint32_t Argb(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

// Six-bit DAC components to eight bits, so that 63 is full white.
uint8_t EightBits(uint8_t sixBits) { return static_cast<uint8_t>(sixBits << 2 | sixBits >> 4); }

// Entry {63, 32, 0} becomes 255, 130, 0, that is 0xFFFF8200.
uint32_t ArgbOf(const std::array<uint8_t, 3>& rgb) { return Argb(EightBits(rgb[0]), EightBits(rgb[1]), EightBits(rgb[2])); }

// The attribute controller's palette after a mode set: the DAC entry each of the sixteen text colours shows.
constexpr uint8_t kTextColourEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Each cell's character in the 8x8 font, its attribute's low four bits the ink, the next three the paper.
void TextToArgb(const FrameSnapshot& snapshot, uint8_t* base, std::size_t pitch) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      // Two bytes a cell, character then attribute: with 80 columns, row 1, column 2 starts at (80
      // + 2) * 2 = 164.
      const uint8_t* cell = snapshot.bytes.data() + (row * kTextColumns + column) * 2;
      const std::array<uint8_t, 8>& glyph = GlyphRows(cell[0]);
      // Attribute 0x1E has ink 14, shown by DAC entry 62, and paper 1, shown by entry 1. The top
      // bit is masked off, so 0x9E looks the same.
      const uint32_t ink = ArgbOf(snapshot.dac[kTextColourEntry[cell[1] & 15]]);
      const uint32_t paper = ArgbOf(snapshot.dac[kTextColourEntry[(cell[1] >> 4) & 7]]);
      for (int line = 0; line < 8; ++line) {
        // The pitch counts bytes, so the line is found on the byte pointer and the column added
        // only after the cast, in pixels.
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<std::size_t>(row * 8 + line) * pitch) + column * 8;
        // The highest bit is the leftmost pixel: 0xC0 inks the first two.
        for (int x = 0; x < 8; ++x) out[x] = glyph[line] & (0x80 >> x) ? ink : paper;
      }
    }
  }
}

}  // namespace

FrameShape ShapeOf(VideoMode mode) {
  switch (mode) {
    case VideoMode::kIndexed320x200: return {320, 200};
    case VideoMode::kTrueColour640x480: return {640, 480};
    case VideoMode::kText: return {kTextColumns * 8, kTextRows * 8};
    default: return {};
  }
}

void TakeSnapshot(const VideoCard& video, const Dac& dac, const uint8_t* textScreen, FrameSnapshot& snapshot) {
  TakeSnapshot(video.mode, video, dac, textScreen, snapshot);
}

void TakeSnapshot(VideoMode mode, const VideoCard& video, const Dac& dac, const uint8_t* textScreen,
                  FrameSnapshot& snapshot) {
  snapshot.mode = mode;
  snapshot.dac = dac.entry;
  if (mode == VideoMode::kText) {
    snapshot.bytes.assign(textScreen, textScreen + kTextScreenBytes);
    return;
  }
  // Stays 0 for a mode that is not drawn, which leaves the snapshot without bytes.
  std::size_t count = 0;
  if (mode == VideoMode::kIndexed320x200) count = kIndexedFrameBytes;
  if (mode == VideoMode::kTrueColour640x480) count = kTrueColourFrameBytes;
  snapshot.bytes.assign(video.memory.begin(), video.memory.begin() + static_cast<std::ptrdiff_t>(count));
}

void ToArgb(const FrameSnapshot& snapshot, uint32_t* pixels, std::size_t pitch) {
  const FrameShape shape = ShapeOf(snapshot.mode);
  // A mode that is not drawn has a 0 x 0 shape and needs 0 bytes: it passes the check below, and
  // the row loop then writes nothing.
  const std::size_t needed = snapshot.mode == VideoMode::kText ? kTextScreenBytes
                             : static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height) *
                                   (snapshot.mode == VideoMode::kIndexed320x200 ? 1 : 3);
  if (snapshot.bytes.size() < needed) return;  // a snapshot of another mode's size shows nothing
  auto* base = reinterpret_cast<uint8_t*>(pixels);
  if (snapshot.mode == VideoMode::kText) return TextToArgb(snapshot, base, pitch);
  for (int y = 0; y < shape.height; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(base + static_cast<std::size_t>(y) * pitch);
    if (snapshot.mode == VideoMode::kIndexed320x200) {
      const uint8_t* in = snapshot.bytes.data() + static_cast<std::size_t>(y) * 320;
      for (int x = 0; x < 320; ++x) {
        const auto& rgb = snapshot.dac[in[x]];
        out[x] = Argb(EightBits(rgb[0]), EightBits(rgb[1]), EightBits(rgb[2]));
      }
    } else {
      // A row is 640 pixels of 3 bytes, 1920 in all.
      const uint8_t* in = snapshot.bytes.data() + static_cast<std::size_t>(y) * 1920;
      for (int x = 0; x < 640; ++x, in += 3) out[x] = Argb(in[2], in[1], in[0]);  // stored blue, green, red
    }
  }
}

}  // namespace pc
