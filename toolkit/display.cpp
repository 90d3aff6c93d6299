#include "toolkit/display.h"

#include <algorithm>
#include <string>

#include "pc/console/console.h"
#include "pc/platform.h"
#include "toolkit/dos.h"
#include "toolkit/run.h"

namespace toolkit {

namespace {

constexpr uint16_t kVbeSupported = 0x004F;
constexpr uint16_t kStatusPort = 0x3DA, kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;

// One stage of the probe: query a mode, take its granularity, say what was found.
void ProbeMode(uint16_t mode, const char* label) {
  DisplayUnit& display = State().display;
  const pc::FarPointer buffer = pc::ScratchBuffer();  // the 512-byte mode-information buffer
  pc::Registers r;
  r.ax = 0x4F01;
  r.cx = mode;
  r.es = buffer.segment;
  r.di = buffer.offset;
  pc::Intr(0x10, r);
  display.probeStatus = r.ax;
  display.failureCount = 0;
  const uint16_t granularity = pc::PeekWord(buffer.segment, static_cast<uint16_t>(buffer.offset + 4));
  if (granularity != 0) display.BankStep = static_cast<uint16_t>(64 / granularity);
  if (display.probeStatus == kVbeSupported) {
    pc::ConsoleWriteLine(std::string(label) + std::to_string(granularity) + " KB Gran.");
  } else {
    pc::ConsoleWriteLine(std::string(label) + "-NO-");
    ++display.failureCount;
  }
}

void WaitForRetrace() {
  while ((pc::PortIn(kStatusPort) & 9) != 9) {
  }
}

// Writes one byte of the frame at its linear address through the window, which must show its bank.
void StoreFrameByte(int32_t linearAddress, uint8_t value) {
  pc::PokeByte(pc::kVideoSegment, static_cast<uint16_t>(linearAddress & 0xFFFF), value);
}

}  // namespace

void ProbeVesa() {
  DisplayUnit& display = State().display;
  ProbeMode(0x100, "Vesa Mode 640x400:");
  if (display.failureCount == 0) return;
  ProbeMode(0x101, "Vesa Mode 640x480:");
  if (display.failureCount != 0) AbortProgram();
}

void SetBank(uint16_t bank) {
  DisplayUnit& display = State().display;
  pc::Registers r;
  r.ax = 0x4F05;
  r.bx = 0;  // set window A
  r.dx = static_cast<uint16_t>(bank * display.BankStep);
  pc::Intr(0x10, r);
}

void SetTrueColourMode() {
  pc::Registers r;
  r.ax = 0x4F02;
  r.bx = 0x0112;
  pc::Intr(0x10, r);
}

void FadeAndCaptureGlyphs(uint16_t workSegment) {
  DisplayUnit& display = State().display;
  for (int step = 0; step < 32; ++step) {
    WaitForRetrace();
    for (int i = 0; i < 256; ++i) {
      pc::PortOut(kDacReadIndex, static_cast<uint8_t>(i));
      uint8_t rgb[3];
      for (uint8_t& component : rgb) {
        component = pc::PortIn(kDacData);
        if (component > 0) --component;
      }
      pc::PortOut(kDacWriteIndex, static_cast<uint8_t>(i));
      for (uint8_t component : rgb) pc::PortOut(kDacData, component);
    }
  }

  pc::ConsoleSetDirectVideo(false);
  pc::Registers r;
  r.ax = 0x0013;
  pc::Intr(0x10, r);
  for (int ch = 0; ch < 256; ++ch) {
    pc::ConsoleGotoXY(1, 1);
    const char code = static_cast<char>(ch);
    pc::ConsoleWrite(std::string_view(&code, 1));
    pc::ConsoleFlush();
    for (int c = 0; c < 8; ++c) {
      for (int row = 0; row < 8; ++row) {
        display.GlyphTable[ch * 64 + row * 8 + c] = pc::PeekByte(pc::kVideoSegment, static_cast<uint16_t>(row * 320 + c));
      }
    }
  }
  pc::ConsoleTextMode(3);
  display.WorkSegment = workSegment;
  pc::ConsoleSetDirectVideo(true);
}

void AbortProgram() { dos::Terminate(static_cast<uint8_t>(State().display.probeStatus)); }

void StartCursor(FrameWindow& cursor, int32_t linearAddress) {
  cursor.bank = static_cast<uint16_t>(linearAddress >> 16);
  cursor.offset = linearAddress & 0xFFFF;
  SetBank(cursor.bank);
}

void StorePixel(const FrameWindow& cursor, uint8_t red, uint8_t green, uint8_t blue) {
  const int32_t address = (static_cast<int32_t>(cursor.bank) << 16) + cursor.offset;
  if (cursor.offset <= 65533) {
    pc::PokeWindowBytes(static_cast<uint16_t>(cursor.offset), red, green, blue);
    return;
  }
  // The pixel straddles the end of the bank: its far bytes go in while the window shows the next bank.
  const auto nextBank = static_cast<uint16_t>(cursor.bank + 1);
  SetBank(nextBank);
  StoreFrameByte(address + 2, red);
  if (cursor.offset == 65535) StoreFrameByte(address + 1, green);
  SetBank(cursor.bank);
  if (cursor.offset == 65534) StoreFrameByte(address + 1, green);
  StoreFrameByte(address, blue);
}

void StorePixels(FrameWindow& cursor, const uint8_t* rgb, int32_t pixels) {
  while (pixels > 0) {
    if (cursor.offset > 65532) {
      // This pixel straddles the end of the bank or moves the window on: the plain way.
      StorePixel(cursor, rgb[0], rgb[1], rgb[2]);
      AdvanceCursor(cursor, 3);
      rgb += 3;
      --pixels;
      continue;
    }
    // The pixels that begin at most at 65532 stay in this bank, and so does the cursor after them.
    const int32_t run = std::min(pixels, (65532 - cursor.offset) / 3 + 1);
    pc::PokeWindowPixels(static_cast<uint16_t>(cursor.offset), rgb, static_cast<uint32_t>(run));
    cursor.offset += 3 * run;
    rgb += 3 * run;
    pixels -= run;
  }
}

void StorePixelsLeftward(FrameWindow& cursor, const uint8_t* rgb, int32_t pixels) {
  while (pixels > 0) {
    if (cursor.offset < 3 || cursor.offset > 65533) {
      // This pixel straddles the end of the bank or moves the window back: the plain way.
      StorePixel(cursor, rgb[0], rgb[1], rgb[2]);
      AdvanceCursor(cursor, -3);
      rgb += 3;
      --pixels;
      continue;
    }
    // The pixels that begin at 3 or more stay in this bank, and so does the cursor after them.
    const int32_t run = std::min(pixels, (cursor.offset - 3) / 3 + 1);
    pc::PokeWindowPixelsLeftward(static_cast<uint16_t>(cursor.offset), rgb, static_cast<uint32_t>(run));
    cursor.offset -= 3 * run;
    rgb += 3 * run;
    pixels -= run;
  }
}

void FrameBytesLeftward(const uint8_t* rgb, int32_t pixels, uint8_t* bytes) {
  pc::CopyBytesReversed(bytes, rgb, 3 * static_cast<std::size_t>(pixels));
}

void AdvanceCursor(FrameWindow& cursor, int32_t count) {
  cursor.offset += count;
  if (cursor.offset > 65535) {
    cursor.offset -= 65536;
    ++cursor.bank;
    SetBank(cursor.bank);
  } else if (cursor.offset < 0) {
    cursor.offset += 65536;
    --cursor.bank;
    SetBank(cursor.bank);
  }
}

}  // namespace toolkit
