#include "pc/dos/file_namer.h"

#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

namespace pc {

namespace {
constexpr int kMostSuffixes = 9999;
// A disk slower than the program holds the program up here rather than letting open files pile up.
constexpr std::size_t kMostWaiting = 16;
}  // namespace

std::string NextSuffixedName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  int suffix = 1;
  if (const std::size_t dash = stem.rfind('-'); dash != std::string_view::npos) {
    const std::string_view digits = stem.substr(dash + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && digits[0] != '0' &&
        number >= 1) {
      suffix = number;
      stem = stem.substr(0, dash);
    }
  }
  if (suffix >= kMostSuffixes) return {};
  return std::string(stem) + "-" + std::to_string(suffix + 1) + std::string(extension);
}

FileNamer::~FileNamer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FileNamer::Add(std::unique_ptr<HostFile> file, std::string dosName) {
  std::unique_lock lock(mutex_);
  jobs_.push_back({std::move(file), std::move(dosName)});
  if (!thread_.joinable() && !threadless_) {
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      threadless_ = true;
    }
  }
  if (threadless_) {
    while (!jobs_.empty()) NameOldest(lock);
    return;
  }
  wake_.notify_one();
  done_.wait(lock, [this] { return jobs_.size() <= kMostWaiting; });
}

bool FileNamer::Waiting(std::string_view dosName) const {
  std::lock_guard lock(mutex_);
  for (const Job& job : jobs_) {
    if (job.dosName == dosName) return true;
  }
  return false;
}

bool FileNamer::Busy() const {
  std::lock_guard lock(mutex_);
  return !jobs_.empty();
}

void FileNamer::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return jobs_.empty(); });
}

std::vector<FileNamer::Outcome> FileNamer::TakeOutcomes() {
  std::lock_guard lock(mutex_);
  hasOutcomes_.store(false, std::memory_order_relaxed);
  return std::exchange(outcomes_, {});
}

void FileNamer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    NameOldest(lock);
  }
}

void FileNamer::NameOldest(std::unique_lock<std::mutex>& lock) {
  // Every file that has come sets off for the disk now, so that its bytes travel while older ones are synced.
  std::vector<HostFile*> starting;
  for (Job& job : jobs_) {
    if (job.started) continue;
    job.started = true;
    starting.push_back(job.file.get());
  }
  // Stays where it is while the lock is let go: a deque moves none of its elements when one is added.
  Job& oldest = jobs_.front();
  lock.unlock();
  for (HostFile* file : starting) file->StartSync();
  Outcome outcome = Name(*oldest.file, oldest.dosName);
  oldest.file.reset();  // a file that did not get its name is dropped here
  lock.lock();
  jobs_.pop_front();
  outcomes_.push_back(std::move(outcome));
  hasOutcomes_.store(true, std::memory_order_release);
  done_.notify_all();
}

FileNamer::Outcome FileNamer::Name(HostFile& file, const std::string& dosName) const {
  Outcome outcome{dosName, dosName, 0};
  while (!file.GiveName()) {
    if (!file.nameTaken()) {
      outcome.error = file.error() != 0 ? file.error() : EIO;
      break;
    }
    outcome.named = NextSuffixedName(outcome.named);
    if (outcome.named.empty()) {
      outcome.error = EEXIST;
      break;
    }
    file.Rename(folder_ + "/" + outcome.named);
  }
  if (outcome.error != 0) {
    outcome.named.clear();
    return outcome;
  }
  // Whole on the disk under its name by now: nothing the close could find undoes that.
  file.Close();
  return outcome;
}

}  // namespace pc
