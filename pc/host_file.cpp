#include "pc/host_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace pc {

namespace {
constexpr std::size_t kBufferBytes = 256 * 1024;
}

std::unique_ptr<HostFile> HostFile::Create(const std::string& path, bool mustBeNew, int* error) {
  std::FILE* file = std::fopen(path.c_str(), mustBeNew ? "wbx" : "wb");
  if (!file) {
    if (error) *error = errno;
    return nullptr;
  }
  return std::unique_ptr<HostFile>(new HostFile(path, file));
}

HostFile::HostFile(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {
  buffer_.reserve(kBufferBytes);
}

HostFile::~HostFile() {
  if (file_) Close();
}

void HostFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

std::size_t HostFile::Write(const uint8_t* data, std::size_t count) {
  if (!file_ || error_ != 0) return 0;
  if (buffer_.size() + count > kBufferBytes && !Flush()) return 0;
  if (count >= kBufferBytes) {
    const std::size_t written = std::fwrite(data, 1, count, file_);
    if (written != count) Fail(errno);
    return written;
  }
  if (count == 1) {
    buffer_.push_back(*data);  // the pixel form's one-byte writes: the common case
  } else {
    buffer_.insert(buffer_.end(), data, data + count);
  }
  return count;
}

bool HostFile::Flush() {
  if (buffer_.empty()) return error_ == 0;
  if (error_ == 0 && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail(errno);
  buffer_.clear();
  return error_ == 0;
}

bool HostFile::Close() {
  if (!file_) return error_ == 0;
  Flush();
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  return error_ == 0;
}

}  // namespace pc
