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

std::size_t HostFile::Write(const uint8_t* data, std::size_t count) {
  if (!file_ || failed_) return 0;
  if (buffer_.size() + count > kBufferBytes && !Flush()) return 0;
  if (count >= kBufferBytes) {
    const std::size_t written = std::fwrite(data, 1, count, file_);
    if (written != count) failed_ = true;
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
  if (buffer_.empty()) return !failed_;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
  return !failed_;
}

bool HostFile::Close() {
  if (!file_) return !failed_;
  Flush();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace pc
