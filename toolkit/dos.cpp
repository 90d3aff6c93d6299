/*
 * Issues DOS calls by filling a register set, raising interrupt 21h and turning the carry flag, or
 * the registers left behind, into C++ results. Names, data and control blocks pass through one
 * shared scratch buffer, because DOS takes them as segment and offset in the machine's memory; a
 * later call overwrites what an earlier one put there. Handles come from CreateNewFile and go
 * through the writes to CloseFile, and kNoFile makes the writes and the close return without
 * calling DOS. The pixel writers try a direct path first and fall back to WriteFile one byte at a
 * time.
 */
#include "toolkit/dos.h"

#include <cstdlib>
#include <cstring>

#include "pc/dos/disk_trouble.h"
#include "pc/platform.h"

namespace toolkit::dos {

namespace {

// Puts an ASCIZ name into the scratch buffer, at the given place, and returns where it is.
pc::FarPointer PutName(std::string_view name, uint16_t at = 0) {
  const pc::FarPointer buffer{pc::ScratchBuffer().segment, static_cast<uint16_t>(pc::ScratchBuffer().offset + at)};
  // Longer names are cut to 127 bytes, so with its terminator a name takes at most 128 bytes of
  // the buffer.
  const std::size_t length = name.size() < 127 ? name.size() : 127;
  pc::CopyToMemory(buffer, name.data(), length);
  const uint8_t terminator = 0;
  pc::CopyToMemory({buffer.segment, static_cast<uint16_t>(buffer.offset + length)}, &terminator, 1);
  return buffer;
}

// Puts an ASCIZ name into the scratch buffer and points DS:DX at it.
void PointAtName(pc::Registers& r, std::string_view name) {
  const pc::FarPointer buffer = PutName(name);
  r.ds = buffer.segment;
  r.dx = buffer.offset;
}

}  // namespace

int32_t CreateNewFile(std::string_view name, bool* exists, uint16_t* error) {
  pc::Registers r;
  r.ax = 0x5B00;
  r.cx = 0;
  PointAtName(r, name);
  pc::Intr(0x21, r);
  // AX is the handle on success and the error code when carry is set, so a value of 50h means a
  // taken name only together with carry.
  if (exists) *exists = r.carry && r.ax == 0x50;
  if (error) *error = r.carry ? r.ax : 0;
  return r.carry ? kNoFile : r.ax;
}

std::string_view ErrorText(uint16_t error) { return pc::DosErrorText(error); }

uint16_t WriteFile(int32_t handle, const uint8_t* data, uint16_t count) {
  if (handle == kNoFile) return 0;
  const pc::FarPointer buffer = pc::ScratchBuffer();
  pc::CopyToMemory(buffer, data, count);
  pc::Registers r;
  r.ax = 0x4000;
  r.bx = static_cast<uint16_t>(handle);
  r.cx = count;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  pc::Intr(0x21, r);
  // A refused write counts as 0 bytes; without carry AX can still be below count, as on a full
  // disk, so callers compare the two.
  return r.carry ? 0 : r.ax;
}

uint16_t WriteThreeSingleBytes(int32_t handle, uint8_t first, uint8_t second, uint8_t third) {
  if (handle == kNoFile) return 0;
  // A pixel of the pixel form, answered inline where the file has room for all three bytes.
  if (pc::TryWriteThreeBytes(static_cast<uint16_t>(handle), pc::ScratchBuffer(), first, second, third)) return 3;
  uint16_t taken = 0;
  for (const uint8_t byte : {first, second, third}) {
    // Stopping here keeps a later byte from landing in the place of the refused one.
    if (WriteFile(handle, &byte, 1) != 1) break;
    ++taken;
  }
  return taken;
}

uint16_t WritePixelsAsSingleBytes(int32_t handle, const uint8_t* rgb, uint16_t pixels) {
  if (handle == kNoFile) return 0;
  uint16_t done = 0;
  // Each turn either returns or advances by at least one pixel, so the loop ends even when the
  // direct path takes nothing. The byte count returned has 16 bits, so pixels may be at most 21845
  // (65535 bytes).
  for (;;) {
    // As many whole pixels as the file's buffer takes at once, then one the plain way, which makes room.
    done = static_cast<uint16_t>(done + pc::TryWritePixelsAsSingleBytes(static_cast<uint16_t>(handle),
                                                                       pc::ScratchBuffer(), rgb + 3 * done,
                                                                       static_cast<uint16_t>(pixels - done)));
    if (done == pixels) return static_cast<uint16_t>(3 * done);
    const uint8_t* pixel = rgb + 3 * done;
    const uint16_t taken = WriteThreeSingleBytes(handle, pixel[2], pixel[1], pixel[0]);
    // With 4 pixels done and 2 bytes of the fifth taken, this returns 14.
    if (taken < 3) return static_cast<uint16_t>(3 * done + taken);
    ++done;
  }
}

bool CloseFile(int32_t handle, uint16_t* error) {
  if (handle == kNoFile) return false;
  pc::Registers r;
  r.ax = 0x3E00;
  r.bx = static_cast<uint16_t>(handle);
  pc::Intr(0x21, r);
  if (error) *error = r.carry ? r.ax : 0;
  return !r.carry;
}

bool DeleteFile(std::string_view name) {
  pc::Registers r;
  r.ax = 0x4100;
  PointAtName(r, name);
  pc::Intr(0x21, r);
  return !r.carry;
}

bool CommitFile(int32_t handle, uint16_t* error) {
  pc::Registers r;
  r.ax = 0x6800;
  r.bx = static_cast<uint16_t>(handle);
  pc::Intr(0x21, r);
  if (error) *error = r.carry ? r.ax : 0;
  return !r.carry;
}

bool RenameFile(std::string_view from, std::string_view to, uint16_t* error) {
  pc::Registers r;
  r.ax = 0x5600;
  PointAtName(r, from);
  // Both names must be in memory for the same call: the old one ends by byte 127, so the new one
  // starts at 128.
  const pc::FarPointer target = PutName(to, 128);
  r.es = target.segment;
  r.di = target.offset;
  pc::Intr(0x21, r);
  if (error) *error = r.carry ? r.ax : 0;
  return !r.carry;
}

FileControlBlock MakeFileControlBlock(std::string_view name, std::string_view extension) {
  FileControlBlock fcb{};
  fcb[0] = 0;  // the current drive
  // The name fields have no terminator; blanks fill what is short. PIC with extension A puts P at
  // byte 1 and A at byte 9.
  std::memset(fcb.data() + 1, ' ', 11);
  std::memcpy(fcb.data() + 1, name.data(), name.size() < 8 ? name.size() : 8);
  std::memcpy(fcb.data() + 9, extension.data(), extension.size() < 3 ? extension.size() : 3);
  return fcb;
}

uint8_t DeleteByFcb(const FileControlBlock& fcb) {
  const pc::FarPointer buffer = pc::ScratchBuffer();
  pc::CopyToMemory(buffer, fcb.data(), fcb.size());
  pc::Registers r;
  r.ax = 0x1300;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  pc::Intr(0x21, r);
  // This call answers in AL, not in the carry flag.
  return r.al();
}

TimeOfDay GetTimeOfDay() {
  pc::Registers r;
  r.ax = 0x2C00;
  pc::Intr(0x21, r);
  return {r.cx, r.dx};
}

void Terminate(uint8_t al) {
  pc::Registers r;
  // The exit code shares AX with the function number: 3 gives 4C03h.
  r.ax = static_cast<uint16_t>(0x4C00 | al);
  pc::Intr(0x21, r);
  std::abort();  // the machine never returns from a terminate
}

}  // namespace toolkit::dos
