#include "pc/host_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace pc {

namespace {
// Small enough to come from the heap and be reused from file to file: fresh pages cost more than the writes.
constexpr std::size_t kBufferBytes = 64 * 1024;
}

std::unique_ptr<HostFile> HostFile::Create(const std::string& path, bool mustBeNew, int* error) {
  std::FILE* file = std::fopen(path.c_str(), mustBeNew ? "wbx" : "wb");
  if (!file) {
    if (error) *error = errno;
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // the buffer below is the only one: one system call a flush
  return std::unique_ptr<HostFile>(new HostFile(path, file));
}

HostFile::HostFile(std::string path, std::FILE* file)
    : path_(std::move(path)),
      file_(file),
      buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)),
      next_(buffer_.get()),
      limit_(buffer_.get() + kBufferBytes) {}

HostFile::~HostFile() {
  if (file_) Close();
}

void HostFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  limit_ = buffer_.get();
}

std::size_t HostFile::Write(const uint8_t* data, std::size_t count) {
  if (!file_ || error_ != 0 || count == 0) return 0;
  if (Buffered() + count > kBufferBytes && !Flush()) return 0;
  if (count >= kBufferBytes) {
    const std::size_t written = std::fwrite(data, 1, count, file_);
    if (written != count) Fail(errno);
    return written;
  }
  std::memcpy(next_, data, count);
  next_ += count;
  return count;
}

bool HostFile::Flush() {
  const std::size_t buffered = Buffered();
  next_ = buffer_.get();
  if (buffered == 0) return error_ == 0;
  if (error_ == 0 && std::fwrite(buffer_.get(), 1, buffered, file_) != buffered) Fail(errno);
  return error_ == 0;
}

bool HostFile::Close() {
  if (!file_) return error_ == 0;
  Flush();
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  limit_ = buffer_.get();
  return error_ == 0;
}

}  // namespace pc
