#pragma once
// A file of the host opened for writing by the DOS layer, buffered so that one-byte DOS writes stay cheap.
// A new file is written unnamed and gets its name only once it is whole, never replacing a file: a crash, a
// kill or a full disk leave nothing under the name.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/fast/pixel_copy.h"

namespace pc {

// When a file gets its name, and what it does to a file already there.
enum class Naming : uint8_t {
  kAtOnce,             // at the create, truncating it
  kWhenWhole,          // at GiveName or Close, never replacing it (EEXIST at the create when it is there now)
  kWhenWholeNamedLater,  // as kWhenWhole, for a file whose name is chosen only once it is whole (Rename)
  kWhenWholeReplacing, // at GiveName or Close, in its place at one stroke
};

// Removes the temporary files that writers now gone left in the folder: on a file system without unnamed
// files, a kill in the middle of a save leaves the picture's bytes under a short dot-led name (".pc-..."),
// locked while its writer lives. Returns how many it removed.
int RemoveAbandonedTemporaries(const std::string& folder);

// Whether the folder takes a new file, found by creating an unnamed one there and dropping it again: 0, or
// errno's reason.
int TryCreatingIn(const std::string& folder);

class HostFile {
 public:
  // A file that is to be named path; empty with errno's reason in *error on failure. unnamedAllowed false
  // stands for a file system without unnamed files, which gets a short temporary name instead.
  static std::unique_ptr<HostFile> Create(const std::string& path, Naming naming, int* error,
                                          bool unnamedAllowed = true);
  // A file that lives in memory only, holding every byte written (HoldInMemory) for the host to hand on:
  // it never reaches the disk and never gets a name there.
  static std::unique_ptr<HostFile> InMemory(const std::string& name);
  // Drops a file that never got its name.
  ~HostFile();

  // Appends the bytes; returns how many reached the buffer or the disk.
  std::size_t Write(const uint8_t* data, std::size_t count);
  // The pixel form's three one-byte writes at once: false, with none taken, unless the buffer has room for
  // all three and the file is sound.
  bool PutThreeBytes(uint8_t first, uint8_t second, uint8_t third) {
    if (limit_ - next_ < 3) return false;
    next_[0] = first;
    next_[1] = second;
    next_[2] = third;
    next_ += 3;
    return true;
  }
  // A row of the pixel form at once: pixels of red, green, blue bytes appended as blue, green, red, as many
  // whole pixels as the buffer has room for (none once the file has failed); returns how many.
  std::size_t PutPixelsReversed(const uint8_t* rgb, std::size_t pixels) {
    // The limit drops to the buffer's start on a failure, which may leave it below next.
    const std::size_t room = limit_ > next_ ? static_cast<std::size_t>(limit_ - next_) : 0;
    const std::size_t taken = std::min(pixels, room / 3);
    CopyPixelsReversed(next_, rgb, taken);
    next_ += 3 * taken;
    return taken;
  }
  // Flushes the bytes to the disk and gives an unnamed file its name, never replacing a file: false with
  // nameTaken() when the name exists by now (the file stays open and unnamed), or with error() when a byte
  // could not be written.
  bool GiveName();
  // For a file still without its name: writes out what is buffered and makes sure the name is free now,
  // without giving it, so that the file appears under it only once whole (at GiveName or Close). False with
  // nameTaken() when the name exists, or with error() when a byte could not be written.
  bool CheckName();
  // The name an unnamed file is to get instead, not known to be taken.
  void Rename(std::string path) {
    path_ = std::move(path);
    nameTaken_ = false;
  }
  // For a file that takes no more bytes: writes out what is buffered and lets the buffer go; false with
  // error() when the disk did not take it all.
  bool FinishWriting();
  // Lets the disk start on the bytes written so far without waiting for it, so that GiveName waits less.
  void StartSync();
  // Gives the file its name if it has none yet, and closes it; false when it is not whole under its name.
  // A file that could not get its name is dropped.
  bool Close();
  // A byte the disk did not take: every later write and the close fail with this errno.
  void Fail(int error);

  // From now on the bytes written are kept in memory instead of the file, for the host to turn into the
  // file's real bytes (the picture as a PNG) before it is named.
  // Room for this many is made at once, so that the bytes are not copied as they grow.
  void HoldInMemory(std::size_t expected = 0) {
    holding_ = true;
    held_.reserve(expected);
  }
  bool holding() const { return holding_; }
  // The bytes kept since HoldInMemory, once FinishWriting has let the buffer go; none are kept after.
  std::vector<uint8_t> TakeHeld() { return std::move(held_); }
  std::size_t heldBytes() const { return held_.size(); }
  // Writes bytes straight to the file, after FinishWriting: the file's real bytes; false with error() when
  // the disk did not take them all.
  bool WriteOut(const uint8_t* data, std::size_t count);

  const std::string& path() const { return path_; }
  bool named() const { return named_; }
  bool nameTaken() const { return nameTaken_; }
  // errno of the first failure, 0 while every byte went through.
  int error() const { return error_; }

 private:
  HostFile(std::string path, std::FILE* file, Naming naming, std::string temporary);
  bool Flush();
  // Puts the written bytes under path_; errno's reason when that fails.
  int Link();
  int LinkUnnamed(const std::string& path) const;
  void Drop();
  std::size_t Buffered() const { return static_cast<std::size_t>(next_ - buffer_.get()); }

  std::string path_;
  std::FILE* file_;
  Naming naming_;
  bool named_;
  bool nameTaken_ = false;
  bool synced_ = false;  // every byte written so far is on the disk
  std::string temporary_;  // the temporary name where the file system has no unnamed files
  std::unique_ptr<uint8_t[]> buffer_;
  uint8_t* next_;   // where the next byte goes
  uint8_t* limit_;  // the end of the buffer; its start once nothing more may be taken
  int error_ = 0;
  bool holding_ = false;
  bool inMemory_ = false;  // no file at all beneath it
  std::vector<uint8_t> held_;
};

}  // namespace pc
