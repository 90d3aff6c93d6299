// Interrupt 10h: the video BIOS and its VBE functions.

#include <algorithm>

#include "pc/video/font8x8.h"
#include "pc/fast/host_pages.h"
#include "pc/machine.h"
#include "pc/video/palette.h"
#include "pc/platform.h"

namespace pc {

namespace {

constexpr uint16_t kVbeSuccess = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;

void PutWord(ZeroedBytes& memory, uint32_t address, uint16_t value) {
  memory[address % kConventionalMemoryBytes] = static_cast<uint8_t>(value);
  memory[(address + 1) % kConventionalMemoryBytes] = static_cast<uint8_t>(value >> 8);
}

struct ModeShape {
  uint16_t width, height;
  uint8_t bitsPerPixel;
};

std::optional<ModeShape> ShapeOf(uint16_t mode) {
  switch (mode) {
    case 0x100: return ModeShape{640, 400, 8};
    case 0x101: return ModeShape{640, 480, 8};
    case 0x112: return ModeShape{640, 480, 24};
    default: return std::nullopt;
  }
}

}  // namespace

void Machine::VideoBios(Registers& r) {
  switch (r.ah()) {
    case 0x00:  // set video mode AL
      switch (r.al() & 0x7F) {
        case 0x03: SetVideoMode(VideoMode::kText); break;
        case 0x13: SetVideoMode(VideoMode::kIndexed320x200); break;
        default: Unhandled(0x10, r); break;
      }
      break;
    case 0x02:  // cursor position: DH row, DL column (page BH)
      video_.cursorRow = r.dh();
      video_.cursorColumn = r.dl();
      break;
    case 0x09:  // character AL at the cursor, colour BL, CX times; the cursor stays
      for (uint16_t i = 0; i < r.cx; ++i) DrawCharacter(r.al(), r.bl());
      break;
    case 0x0E:  // teletype output: only the bell is asked of it
      if (r.al() == 7) {
        ++bells_;
        face_->Bell();
      } else {
        DrawCharacter(r.al(), 15);
      }
      break;
    case 0x4F:
      VesaBios(r);
      break;
    default:
      Unhandled(0x10, r);
      break;
  }
}

void Machine::VesaBios(Registers& r) {
  const AdapterConfig& adapter = config_.adapter;
  switch (r.al()) {
    case 0x01: {  // mode information for CX into ES:DI
      const bool offered = (r.cx == 0x100 && adapter.offersMode0100) || (r.cx == 0x101 && adapter.offersMode0101) ||
                           r.cx == 0x112;
      const auto shape = ShapeOf(r.cx);
      if (!offered || !shape) {
        r.ax = kVbeFailed;
        break;
      }
      const uint32_t base = (static_cast<uint32_t>(r.es) << 4) + r.di;
      for (uint32_t i = 0; i < 256; ++i) memory_[(base + i) % kConventionalMemoryBytes] = 0;
      PutWord(memory_, base + 0, 0x009B);  // supported, colour, graphics, windowed
      memory_[(base + 2) % kConventionalMemoryBytes] = 0x07;  // window A readable and writable
      PutWord(memory_, base + 4, adapter.granularityKiB);
      PutWord(memory_, base + 6, 64);  // window size in KiB
      PutWord(memory_, base + 8, kVideoSegment);
      PutWord(memory_, base + 16, static_cast<uint16_t>(shape->width * shape->bitsPerPixel / 8));
      PutWord(memory_, base + 18, shape->width);
      PutWord(memory_, base + 20, shape->height);
      memory_[(base + 22) % kConventionalMemoryBytes] = 8;
      memory_[(base + 23) % kConventionalMemoryBytes] = 16;
      memory_[(base + 24) % kConventionalMemoryBytes] = 1;
      memory_[(base + 25) % kConventionalMemoryBytes] = shape->bitsPerPixel;
      r.ax = kVbeSuccess;
      break;
    }
    case 0x02: {  // set mode BX; bit 15 keeps the frame
      const uint16_t mode = r.bx & 0x7FFF;
      if (!ShapeOf(mode)) {
        r.ax = kVbeFailed;
        break;
      }
      if (!(r.bx & 0x8000)) {
        std::fill_n(video_.memory.begin(), video_.writtenBelow, uint8_t{0});
        video_.writtenBelow = 0;
      }
      video_.windowPosition = 0;
      video_.windowBase = 0;
      SetVideoMode(mode == 0x112 ? VideoMode::kTrueColour640x480 : VideoMode::kOther);
      // A program in true colour is about to store a whole frame, byte for byte.
      if (mode == 0x112) PopulatePages(video_.memory.data(), kTrueColourFrameBytes);
      r.ax = kVbeSuccess;
      break;
    }
    case 0x05:  // window control: BH 0 set, 1 get; BL window; DX position in granularity units
      if (r.bl() != 0) {
        r.ax = kVbeFailed;
        break;
      }
      if (r.bh() == 0) {
        video_.windowPosition = r.dx;
        // The product can pass 32 bits; a window beyond the memory shows none of it and must not wrap round.
        video_.windowBase = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t{r.dx} * adapter.granularityKiB * 1024u, kVideoMemoryBytes));
        SyncWindow();
      } else {
        r.dx = video_.windowPosition;
      }
      r.ax = kVbeSuccess;
      break;
    default:
      Unhandled(0x10, r);
      break;
  }
}

void Machine::SetVideoMode(VideoMode mode) {
  video_.mode = mode;
  video_.cursorColumn = video_.cursorRow = 0;
  hot_.bytesSinceRow = 0;
  SyncWindow();
  if (mode == VideoMode::kIndexed320x200) {
    std::fill_n(video_.memory.begin(), kIndexedFrameBytes, uint8_t{0});
    dac_.entry = DefaultIndexedPalette();
  } else if (mode == VideoMode::kText) {
    dac_.entry = DefaultTextPalette();
    ClearTextScreen();
  }
  scriptWatch_.ModeChanged();
  face_->ModeChanged(mode);
}

void Machine::SyncWindow() {
  hot_.windowBase = video_.mode == VideoMode::kIndexed320x200 ? 0 : video_.windowBase;
  // Stores through the window reach the 64 KiB it shows, and nothing else writes video memory.
  const uint64_t reach = std::min<uint64_t>(uint64_t{hot_.windowBase} + 65536, kVideoMemoryBytes);
  video_.writtenBelow = static_cast<uint32_t>(std::max<uint64_t>(video_.writtenBelow, reach));
}

void Machine::DrawCharacter(uint8_t code, uint8_t colour) {
  if (video_.mode != VideoMode::kIndexed320x200) return;
  const std::array<uint8_t, 8>& glyph = GlyphRows(code);
  const int left = video_.cursorColumn * 8, top = video_.cursorRow * 8;
  if (left + 8 > 320 || top + 8 > 200) return;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const bool ink = glyph[row] & (0x80 >> column);
      video_.memory[(top + row) * 320 + left + column] = ink ? colour : 0;
    }
  }
}

void Machine::ClearTextScreen() {
  for (std::size_t i = 0; i < kTextScreenBytes; i += 2) {
    memory_[kTextMemoryAddress + i] = ' ';
    memory_[kTextMemoryAddress + i + 1] = 7;  // light grey on black
  }
}

void Machine::WriteTextScreen(std::string_view cp437) {
  uint8_t* cells = memory_.data() + kTextMemoryAddress;
  int column = video_.cursorColumn, row = video_.cursorRow;
  auto newLine = [&] {
    column = 0;
    if (++row < kTextRows) return;
    // Scrolled up a line, the bottom line blank.
    std::copy(cells + kTextColumns * 2, cells + kTextScreenBytes, cells);
    for (int c = 0; c < kTextColumns; ++c) {
      cells[((kTextRows - 1) * kTextColumns + c) * 2] = ' ';
      cells[((kTextRows - 1) * kTextColumns + c) * 2 + 1] = console_.attribute;
    }
    row = kTextRows - 1;
  };
  for (const char ch : cp437) {
    switch (const auto code = static_cast<uint8_t>(ch)) {
      case 7: break;  // the bell sounds, it draws nothing
      case 8:
        if (column > 0) --column;
        break;
      case 10: newLine(); break;  // the host's line end: the next line's start
      case 13: column = 0; break;
      default:
        cells[(row * kTextColumns + column) * 2] = code;
        cells[(row * kTextColumns + column) * 2 + 1] = console_.attribute;
        if (++column == kTextColumns) newLine();
        break;
    }
  }
  video_.cursorColumn = static_cast<uint8_t>(column);
  video_.cursorRow = static_cast<uint8_t>(row);
}

}  // namespace pc
