#pragma once
// A file of the host opened for writing by the DOS layer, buffered so that one-byte DOS writes stay cheap.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pc {

class HostFile {
 public:
  // Creates or truncates the file; empty with errno's reason in *error when that fails.
  static std::unique_ptr<HostFile> Create(const std::string& path, bool mustBeNew, int* error);
  ~HostFile();

  // Appends the bytes; returns how many reached the buffer or the disk.
  std::size_t Write(const uint8_t* data, std::size_t count);
  // The one-byte write of the pixel form, inline: false, with nothing taken, when the buffer is full or the
  // file has failed, so that Write deals with it.
  bool PutByte(uint8_t value) {
    if (error_ != 0 || buffer_.size() == buffer_.capacity()) return false;
    buffer_.push_back(value);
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

  std::string path_;
  std::FILE* file_;
  std::vector<uint8_t> buffer_;
  int error_ = 0;
};

}  // namespace pc
