#pragma once
// The display unit: adapter probe, true-colour mode, the banked frame window, palette fade and glyph capture,
// on the current run's record of it.

#include <cstdint>

#include "toolkit/display_unit.h"

namespace toolkit {

void ProbeVesa();
void SetBank(uint16_t bank);
void SetTrueColourMode();
void FadeAndCaptureGlyphs(uint16_t workSegment);
[[noreturn]] void AbortProgram();

// A writer's position in the 640x480 frame: the selected bank and a signed offset into it.
struct FrameWindow {
  uint16_t bank = 0;
  int32_t offset = 0;
};

inline constexpr int32_t kFrameRowBytes = 1920;

// Puts the cursor at a linear frame address and shows its bank.
void StartCursor(FrameWindow& cursor, int32_t linearAddress);
// Red at address + 2, green at + 1, blue at + 0, in that order, each byte in its own bank.
void StorePixel(const FrameWindow& cursor, uint8_t red, uint8_t green, uint8_t blue);
// Pixels of red, green, blue bytes, each as StorePixel and then AdvanceCursor(cursor, 3) store it: a row at once.
void StorePixels(FrameWindow& cursor, const uint8_t* rgb, int32_t pixels);
// The same from right to left: each pixel as StorePixel and then AdvanceCursor(cursor, -3) store it.
void StorePixelsLeftward(FrameWindow& cursor, const uint8_t* rgb, int32_t pixels);
// The bytes that pixels drawn from right to left leave in the frame, lowest address first: the row's bytes
// in reverse, 3 * pixels of them.
void FrameBytesLeftward(const uint8_t* rgb, int32_t pixels, uint8_t* bytes);
// Moves by a signed byte count of at most 65536 and keeps the offset inside its bank by moving the window.
void AdvanceCursor(FrameWindow& cursor, int32_t count);

}  // namespace toolkit
