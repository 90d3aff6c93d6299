#pragma once
// The two calls a picture makes about a million times each, answered inline: a byte stored into memory (the
// window at A000h above all) and a one-byte DOS write to an open file (AH = 40h, CX = 1), a pixel or a row of
// pixels at once. The machine keeps this view in step with its own state. Whatever it cannot answer at once
// goes the general way through the machine: the byte that completes a row of the frame (FastBytesLeftInRow),
// a full file buffer, a run whose calls are recorded, a write that would not fit on a disk of a given size.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "pc/dos/host_file.h"
#include "pc/fast/pixel_copy.h"
#include "pc/registers.h"

namespace pc {

inline constexpr uint16_t kVideoSegment = 0xA000;
inline constexpr std::size_t kVideoMemoryBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kConventionalMemoryBytes = 1024 * 1024;
inline constexpr uint32_t kStoredRowBytes = 1920;
// Handles 0..4 are the standard devices; files get the lowest free one above them, as DOS hands them out.
inline constexpr uint16_t kDosHandles = 20;
inline constexpr uint16_t kFirstFileHandle = 5;

using OpenFiles = std::array<std::unique_ptr<HostFile>, kDosHandles>;

struct HotCalls {
  uint8_t* memory = nullptr;  // conventional memory
  uint8_t* video = nullptr;   // video memory
  uint32_t windowBase = 0;    // linear video address at window offset 0, as the current mode maps it
  uint32_t bytesSinceRow = 0;
  bool drewSincePoll = false;
  OpenFiles* files = nullptr;  // null while every DOS call must go through the machine
  // On a disk of a given size: the room left on it, which every byte written here takes from as a general
  // write does (none while it has no value), and the bytes written through each handle. Null elsewhere.
  std::optional<uint64_t>* bytesFree = nullptr;
  std::array<uint64_t, kDosHandles>* written = nullptr;
};

// How many bytes the fast path may write now: all it asks for, unless the disk's room is less.
inline uint64_t FastRoom(const HotCalls& hot, uint64_t wanted) {
  return hot.bytesFree && hot.bytesFree->has_value() ? std::min(wanted, **hot.bytesFree) : wanted;
}

// Bytes written on the fast path, counted as the general way counts them.
inline void CountFastWrite(HotCalls& hot, uint16_t handle, uint64_t bytes) {
  if (hot.bytesFree && hot.bytesFree->has_value()) **hot.bytesFree -= bytes;
  if (hot.written) (*hot.written)[handle] += bytes;
}

// The current machine's on this thread (see MachineScope); constinit, so that a use is a plain load.
extern constinit thread_local HotCalls* hotCalls;

// The general way, in the machine.
void PokeVideoByte(uint16_t offset, uint8_t value);

// The fast path's one rule for the rows of the frame: it stores only bytes that leave the row in progress
// unfinished, so that the byte that completes a row goes the general way and the face hears of every row. How
// many bytes it may store now.
inline uint32_t FastBytesLeftInRow(const HotCalls& hot) { return kStoredRowBytes - 1 - hot.bytesSinceRow; }

// Bytes stored on the fast path.
inline void CountFastBytes(HotCalls& hot, uint32_t bytes) {
  hot.bytesSinceRow += bytes;
  hot.drewSincePoll = true;
}

inline void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  HotCalls& hot = *hotCalls;
  if (segment != kVideoSegment) {
    hot.memory[((static_cast<uint32_t>(segment) << 4) + offset) % kConventionalMemoryBytes] = value;
    return;
  }
  const uint32_t address = hot.windowBase + offset;
  if (address < kVideoMemoryBytes && FastBytesLeftInRow(hot) >= 1) {
    hot.video[address] = value;
    CountFastBytes(hot, 1);
    return;
  }
  PokeVideoByte(offset, value);
}

// Three bytes at offset + 2, + 1 and + 0 of the window at A000h, as three PokeByte calls in that order store
// them: a pixel. Counted as one step when the face hears of no row in between.
inline void PokeWindowBytes(uint16_t offset, uint8_t atPlus2, uint8_t atPlus1, uint8_t atPlus0) {
  HotCalls& hot = *hotCalls;
  const uint32_t address = hot.windowBase + offset;
  if (offset <= 0xFFFD && address + 2 < kVideoMemoryBytes && FastBytesLeftInRow(hot) >= 3) {
    uint8_t* bytes = hot.video + address;
    bytes[2] = atPlus2;
    bytes[1] = atPlus1;
    bytes[0] = atPlus0;
    CountFastBytes(hot, 3);
    return;
  }
  PokeByte(kVideoSegment, static_cast<uint16_t>(offset + 2), atPlus2);
  PokeByte(kVideoSegment, static_cast<uint16_t>(offset + 1), atPlus1);
  PokeByte(kVideoSegment, offset, atPlus0);
}

// Pixels as red, green, blue bytes: pixel i as PokeWindowBytes(offset + 3 * i, red, green, blue) stores it,
// in that order. A run the frame holds within the window and within the row in progress is copied at once.
inline void PokeWindowPixels(uint16_t offset, const uint8_t* rgb, uint32_t pixels) {
  HotCalls& hot = *hotCalls;
  while (pixels > 0) {
    const uint32_t address = hot.windowBase + offset;
    uint32_t run = pixels;
    run = std::min(run, (0x10000u - offset) / 3);
    run = std::min(run, address < kVideoMemoryBytes ? static_cast<uint32_t>(kVideoMemoryBytes - address) / 3 : 0);
    run = std::min(run, FastBytesLeftInRow(hot) / 3);
    if (run == 0) {
      PokeWindowBytes(offset, rgb[0], rgb[1], rgb[2]);
      run = 1;
    } else {
      CopyPixelsReversed(hot.video + address, rgb, run);
      CountFastBytes(hot, 3 * run);
    }
    offset = static_cast<uint16_t>(offset + 3 * run);
    rgb += 3 * run;
    pixels -= run;
  }
}

// Pixels as red, green, blue bytes drawn from right to left: pixel i as PokeWindowBytes(offset - 3 * i, red,
// green, blue) stores it, in that order. offset is at least 3 * (pixels - 1).
inline void PokeWindowPixelsLeftward(uint16_t offset, const uint8_t* rgb, uint32_t pixels) {
  HotCalls& hot = *hotCalls;
  while (pixels > 0) {
    const uint32_t address = hot.windowBase + offset;
    uint32_t run = std::min(pixels, offset / 3u + 1);
    if (offset > 0xFFFD || address + 3 > kVideoMemoryBytes) run = 0;
    run = std::min(run, FastBytesLeftInRow(hot) / 3);
    if (run == 0) {
      PokeWindowBytes(offset, rgb[0], rgb[1], rgb[2]);
      run = 1;
    } else {
      CopyBytesReversed(hot.video + address + 3 - 3 * run, rgb, 3 * run);
      CountFastBytes(hot, 3 * run);
    }
    offset = static_cast<uint16_t>(offset - 3 * run);
    rgb += 3 * run;
    pixels -= run;
  }
}

// Three one-byte writes (AH = 40h, BX = handle, CX = 1) from the same buffer, each byte put there in turn:
// where they go through, the file takes the three bytes in this order and the buffer is left holding the
// last, as after three calls.
inline bool TryWriteThreeBytes(uint16_t handle, FarPointer buffer, uint8_t first, uint8_t second, uint8_t third) {
  HotCalls& hot = *hotCalls;
  if (!hot.files || handle >= kDosHandles) return false;
  HostFile* file = (*hot.files)[handle].get();
  const uint32_t address = (static_cast<uint32_t>(buffer.segment) << 4) + buffer.offset;
  // Where the disk has no room for all three, the general way writes what it takes.
  if (!file || address >= kConventionalMemoryBytes || FastRoom(hot, 3) < 3) return false;
  if (!file->PutThreeBytes(first, second, third)) return false;
  CountFastWrite(hot, handle, 3);
  hot.memory[address] = third;
  return true;
}

// Pixels as red, green, blue bytes, each written as three such one-byte writes, blue, green, red: as many
// whole pixels as the file takes at once, from the first; returns how many. The buffer is left holding the
// last byte taken.
inline uint32_t TryWritePixelsAsSingleBytes(uint16_t handle, FarPointer buffer, const uint8_t* rgb, uint32_t pixels) {
  HotCalls& hot = *hotCalls;
  if (!hot.files || handle >= kDosHandles) return 0;
  HostFile* file = (*hot.files)[handle].get();
  const uint32_t address = (static_cast<uint32_t>(buffer.segment) << 4) + buffer.offset;
  if (!file || address >= kConventionalMemoryBytes) return 0;
  const auto fitting = static_cast<uint32_t>(FastRoom(hot, 3 * uint64_t{pixels}) / 3);
  const uint32_t taken = static_cast<uint32_t>(file->PutPixelsReversed(rgb, fitting));
  CountFastWrite(hot, handle, 3 * uint64_t{taken});
  if (taken > 0) hot.memory[address] = rgb[3 * (taken - 1)];
  return taken;
}

}  // namespace pc
