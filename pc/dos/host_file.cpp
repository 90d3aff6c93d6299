#include "pc/dos/host_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pc {

namespace {
// Small enough to come from the heap and be reused from file to file: fresh pages cost more than the writes.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// An unnamed file in the folder: nothing to clean up, whatever happens to the process.
int CreateUnnamed(const std::string& folder) {
  return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Where the file system has no unnamed files: a short name of its own beside the target, so that the target
// may be as long as the file system allows. It is dot-led, so that a listing of pictures passes over it.
int CreateTemporary(const std::string& folder, std::string* temporary) {
  std::string name = folder + "/.pc-XXXXXX";
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return -1;
  const mode_t mask = umask(0);  // mkostemp's owner-only mode is not what a created file gets
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  *temporary = std::move(name);
  return descriptor;
}

}  // namespace

std::unique_ptr<HostFile> HostFile::Create(const std::string& path, Naming naming, int* error,
                                           bool unnamedAllowed) {
  auto refuse = [error](int reason) {
    if (error) *error = reason;
    return nullptr;
  };
  int descriptor = -1;
  std::string temporary;
  if (naming == Naming::kAtOnce) {
    descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    // Taken now is taken; a name taken while the file is written shows at GiveName.
    struct stat existing;
    if (naming == Naming::kWhenWhole && lstat(path.c_str(), &existing) == 0) return refuse(EEXIST);
    const std::string folder = FolderOf(path);
    if (unnamedAllowed) descriptor = CreateUnnamed(folder);
    // Refused by a file system without unnamed files, or by a kernel that predates them.
    if (descriptor < 0 && (!unnamedAllowed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      descriptor = CreateTemporary(folder, &temporary);
    }
  }
  if (descriptor < 0) return refuse(errno);
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    const int reason = errno;
    close(descriptor);
    if (!temporary.empty()) unlink(temporary.c_str());
    return refuse(reason);
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // the buffer below is the only one: one system call a flush
  return std::unique_ptr<HostFile>(new HostFile(path, file, naming, std::move(temporary)));
}

HostFile::HostFile(std::string path, std::FILE* file, Naming naming, std::string temporary)
    : path_(std::move(path)),
      file_(file),
      naming_(naming),
      named_(naming == Naming::kAtOnce),
      temporary_(std::move(temporary)),
      buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)),
      next_(buffer_.get()),
      limit_(buffer_.get() + kBufferBytes) {}

HostFile::~HostFile() {
  if (!file_) return;
  if (named_) {
    Close();
  } else {
    Drop();
  }
}

void HostFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  limit_ = buffer_.get();
}

std::size_t HostFile::Write(const uint8_t* data, std::size_t count) {
  if (!file_ || !buffer_ || error_ != 0 || count == 0) return 0;
  synced_ = false;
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
  synced_ = false;
  if (error_ == 0 && std::fwrite(buffer_.get(), 1, buffered, file_) != buffered) Fail(errno);
  return error_ == 0;
}

bool HostFile::FinishWriting() {
  if (!file_ || !Flush()) return false;
  buffer_.reset();
  next_ = limit_ = nullptr;
  return true;
}

void HostFile::StartSync() {
#ifndef __EMSCRIPTEN__  // the page's disk lives in memory
  if (file_ && !synced_) sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int HostFile::Link() {
  if (temporary_.empty()) {
    // An unnamed file is named for good where nothing may be replaced, and given a short temporary name
    // first where something may: a name can only be put in place of another by a rename.
    if (naming_ == Naming::kWhenWhole) return LinkUnnamed(path_);
    std::string temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = FolderOf(path_) + "/.pc-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      const int reason = LinkUnnamed(temporary);
      if (reason == 0) break;
      if (reason != EEXIST) return reason;
      temporary.clear();
    }
    if (temporary.empty()) return EEXIST;
    temporary_ = std::move(temporary);
  }
  if (naming_ == Naming::kWhenWholeReplacing) {
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return errno;
    temporary_.clear();
    return 0;
  }
  if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) {
    temporary_.clear();
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a second name, which never replaces, then the first goes.
  if (link(temporary_.c_str(), path_.c_str()) != 0) return errno;
  unlink(temporary_.c_str());
  temporary_.clear();
  return 0;
}

int HostFile::LinkUnnamed(const std::string& path) const {
  const int descriptor = fileno(file_);
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int reason = errno;
  // Without /proc the descriptor itself can be named, by a process that may look up any file.
  if (reason == ENOENT && access("/proc/self/fd", F_OK) != 0 &&
      linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  return reason;
}

bool HostFile::GiveName() {
  nameTaken_ = false;
  if (!file_) return false;
  if (!Flush()) return false;
  if (named_) return true;
  // On the disk before the name, so that the name never shows a short file, also after a power cut.
  if (!synced_ && fdatasync(fileno(file_)) != 0 && errno != EINVAL) {
    Fail(errno);
    return false;
  }
  synced_ = true;
  const int reason = Link();
  if (reason == EEXIST) {
    nameTaken_ = true;
    return false;
  }
  if (reason != 0) {
    Fail(reason);
    return false;
  }
  named_ = true;
  return true;
}

bool HostFile::CheckName() {
  nameTaken_ = false;
  if (!file_ || !Flush()) return false;
  if (named_) return true;
  struct stat existing;
  nameTaken_ = lstat(path_.c_str(), &existing) == 0;
  return !nameTaken_;
}

void HostFile::Drop() {
  std::fclose(file_);
  file_ = nullptr;
  limit_ = buffer_.get();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool HostFile::Close() {
  if (!file_) return error_ == 0;
  if (!named_) {
    const bool whole = GiveName();
    if (!whole) {
      Drop();
      return false;
    }
  }
  Flush();
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  limit_ = buffer_.get();
  return error_ == 0;
}

}  // namespace pc
