#include "pc/dos/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace pc {

namespace {
// Small enough to come from the heap and be reused from file to file: fresh pages cost more than the writes.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// What every temporary name starts with: dot-led, so that a listing of pictures passes over it.
constexpr std::string_view kTemporaryPrefix = ".pc-";

// Every file being written is locked until it is closed, so that a temporary name whose lock can be had was
// left by a writer that is gone. A file system that keeps no locks keeps its temporary names.
void LockWhileWritten(int descriptor) {
#ifndef __EMSCRIPTEN__
  while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
#else
  (void)descriptor;
#endif
}

// An unnamed file in the folder: nothing to clean up, whatever happens to the process.
int CreateUnnamed(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor >= 0) LockWhileWritten(descriptor);
  return descriptor;
}

// Where the file system has no unnamed files: a short name of its own beside the target, so that the target
// may be as long as the file system allows.
int CreateTemporary(const std::string& folder, std::string* temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return -1;
    LockWhileWritten(descriptor);
    // Another run that cleaned the folder may have taken it for abandoned before the lock: it is gone then.
    struct stat status;
    if (fstat(descriptor, &status) == 0 && status.st_nlink == 0) {
      close(descriptor);
      continue;
    }
    const mode_t mask = umask(0);  // mkostemp's owner-only mode is not what a created file gets
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    *temporary = std::move(name);
    return descriptor;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int RemoveAbandonedTemporaries(const std::string& folder) {
  int removed = 0;
#ifndef __EMSCRIPTEN__
  DIR* listing = opendir(folder.c_str());
  if (!listing) return 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    const std::string path = folder + "/" + std::string(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) continue;
    struct stat opened, named;
    // Only a file whose writer is gone can be locked; the name must still be that file's.
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        unlink(path.c_str()) == 0) {
      ++removed;
    }
    close(descriptor);
  }
  closedir(listing);
#else
  (void)folder;
#endif
  return removed;
}

int TryCreatingIn(const std::string& folder) {
  int descriptor = CreateUnnamed(folder);
  std::string temporary;
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    descriptor = CreateTemporary(folder, &temporary);
  }
  if (descriptor < 0) return errno;
  close(descriptor);
  if (!temporary.empty()) unlink(temporary.c_str());
  return 0;
}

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

std::unique_ptr<HostFile> HostFile::InMemory(const std::string& name) {
  std::unique_ptr<HostFile> file(new HostFile(name, nullptr, Naming::kWhenWhole, ""));
  file->inMemory_ = true;
  file->holding_ = true;
  return file;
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
  if ((!file_ && !inMemory_) || !buffer_ || error_ != 0 || count == 0) return 0;
  synced_ = false;
  if (Buffered() + count > kBufferBytes && !Flush()) return 0;
  if (count >= kBufferBytes && holding_) {
    held_.insert(held_.end(), data, data + count);
    return count;
  }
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
  if (holding_ && error_ == 0) {
    held_.insert(held_.end(), buffer_.get(), buffer_.get() + buffered);
    return true;
  }
  if (error_ == 0 && std::fwrite(buffer_.get(), 1, buffered, file_) != buffered) Fail(errno);
  return error_ == 0;
}

bool HostFile::WriteOut(const uint8_t* data, std::size_t count) {
  if (!file_ || error_ != 0) return false;
  synced_ = false;
  holding_ = false;
  if (std::fwrite(data, 1, count, file_) != count) Fail(errno);
  return error_ == 0;
}

bool HostFile::FinishWriting() {
  if ((!file_ && !inMemory_) || !Flush()) return false;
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
    if (naming_ != Naming::kWhenWholeReplacing) return LinkUnnamed(path_);
    std::string temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = FolderOf(path_) + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" +
                  std::to_string(attempt);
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
  if (link(temporary_.c_str(), path_.c_str()) == 0) {
    unlink(temporary_.c_str());
    temporary_.clear();
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  // Nor second names (exFAT through FUSE): the name is looked at just before the rename, the best such a
  // file system allows.
  struct stat existing;
  if (lstat(path_.c_str(), &existing) == 0) return EEXIST;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return errno;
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
