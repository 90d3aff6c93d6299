#pragma once
// A file of the host opened for writing by the DOS layer, buffered so that one-byte DOS writes stay cheap.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace pc {

class HostFile {
 public:
  // Creates or truncates the file; empty with errno's reason in *error when that fails.
  static std::unique_ptr<HostFile> Create(const std::string& path, bool mustBeNew, int* error);
  ~HostFile();

  // Appends the bytes; returns how many reached the buffer or the disk.
  std::size_t Write(const uint8_t* data, std::size_t count);
  // The one-byte write of the pixel form, inline: false, with nothing taken, when the buffer is full or the
  // file has failed or is closed, so that Write deals with it.
  bool PutByte(uint8_t value) {
    if (next_ >= limit_) return false;
    *next_++ = value;
    return true;
  }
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
  // Flushes and closes; false when any byte could not be written.
  bool Close();
  // A byte the disk did not take: every later write and the close fail with this errno.
  void Fail(int error);

  const std::string& path() const { return path_; }
  // errno of the first failure, 0 while every byte went through.
  int error() const { return error_; }

 private:
  HostFile(std::string path, std::FILE* file);
  bool Flush();
  std::size_t Buffered() const { return static_cast<std::size_t>(next_ - buffer_.get()); }

  std::string path_;
  std::FILE* file_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint8_t* next_;   // where the next byte goes
  uint8_t* limit_;  // the end of the buffer; its start once nothing more may be taken
  int error_ = 0;
};

}  // namespace pc
