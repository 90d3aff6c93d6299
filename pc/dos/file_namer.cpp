#include "pc/dos/file_namer.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <tuple>
#include <utility>

namespace pc {

namespace {
// A disk slower than the program holds the program up here rather than letting open files pile up.
constexpr std::size_t kMostWaiting = 16;
// Held files wait in memory: no more than this many bytes of them, but one at least, however large.
constexpr std::size_t kMostHeldBytes = 64 << 20;
// Some three times what a converter with a processor to itself takes for a 640x480 picture.
constexpr auto kConverterPatience = std::chrono::milliseconds(50);

// As many converters as the processors the process may run on: a conversion takes far longer than a save.
std::size_t ConverterCount() {
#ifdef __EMSCRIPTEN__
  return 1;
#else
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
}

// A DOS name as a base and its own suffix: "A-3.BMP" is "A.BMP" at 3, "A.BMP" and "A-03.BMP" at 1.
std::pair<std::string, uint64_t> BaseAndSuffix(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  if (const std::size_t dash = stem.rfind('-'); dash != std::string_view::npos) {
    const std::string_view digits = stem.substr(dash + 1);
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && digits[0] != '0' &&
        number >= 1) {
      return {std::string(stem.substr(0, dash)) + std::string(extension), number};
    }
  }
  return {std::string(name), 1};
}
}  // namespace

std::string NextSuffixedName(std::string_view name) {
  const auto [base, suffix] = BaseAndSuffix(name);
  return SuffixedName(base, suffix + 1);
}

FileNamer::~FileNamer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  held_.notify_all();
  // The converters first: the namer waits for every file they have.
  for (std::thread& converter : converters_) converter.join();
  if (thread_.joinable()) thread_.join();
}

void FileNamer::Add(std::unique_ptr<HostFile> file, std::string dosName, std::optional<Beside> beside) {
  Add(std::move(file), std::move(dosName), 0, std::move(beside));
}

void FileNamer::AddBeside(std::string named, Beside beside) {
  Add(nullptr, std::move(named), 0, std::move(beside));
}

void FileNamer::Add(std::unique_ptr<HostFile> file, std::string base, uint64_t suffix, std::optional<Beside> beside,
                    uint64_t number) {
  std::unique_lock lock(mutex_);
  const bool held = file && file->holding();
  Job job;
  job.file = std::move(file);
  job.beside = std::move(beside);
  if (held) {
    job.conversion = std::make_shared<Conversion>();
    job.conversion->held = job.file->TakeHeld();
    job.conversion->file = job.file.get();
    job.heldBytes = job.conversion->held.size();
  }
  heldBytes_ += job.heldBytes;
  if (suffix == 0) {
    std::tie(job.base, job.suffix) = BaseAndSuffix(base);
    job.dosName = std::move(base);
  } else {
    job.dosName = SuffixedName(base, suffix);
    job.base = std::move(base);
    job.suffix = suffix;
  }
  job.number = number;
  if (job.conversion) job.conversion->picture.number = number;
  jobs_.push_back(std::move(job));
  if (!thread_.joinable() && !threadless_) {
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      threadless_ = true;
    }
  }
  if (held && !threadless_ && converters_.empty() && !quickConverter_) StartConverters();
  if (threadless_) {
    while (!jobs_.empty()) {
      if (!jobs_.front().Ready()) ConvertFile(lock, jobs_.front().conversion);
      NameOldest(lock);
    }
    return;
  }
  if (held) held_.notify_one();
  wake_.notify_one();
  // A caller held up here converts meanwhile, at its own priority, also a file a converter is at, so that the
  // files move on even where the converters get no processor time (see Convert).
  while (jobs_.size() > MostWaiting() || (heldBytes_ > kMostHeldBytes && jobs_.size() > 1)) {
    // A quick converter is the namer's alone, which may then take the held bytes as they are.
    if (auto conversion = quickConverter_ ? nullptr : OldestHeld(true)) {
      ConvertFile(lock, std::move(conversion));
    } else {
      done_.wait(lock);
    }
  }
}

void FileNamer::StartConverters() {
  const std::size_t count = ConverterCount();
  for (std::size_t i = 0; i < count; ++i) {
    try {
      converters_.emplace_back([this] { Convert(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  // Without a converter of its own the namer converts each held file itself.
}

std::size_t FileNamer::MostWaiting() const { return std::max(kMostWaiting, 2 * converters_.size()); }

void FileNamer::Convert() {
#if defined(SCHED_IDLE) && !defined(__EMSCRIPTEN__)
  // Only on processors that nothing else wants: the workers that compute the rows each keep to a processor of
  // their own, and a converter that took it from one for a time slice would hold up the drawing, and with it
  // the files to convert. Where the machine is too busy to leave a converter any time, the caller held up in
  // Add and the namer convert the files themselves.
  const sched_param lowest{};
  sched_setscheduler(0, SCHED_IDLE, &lowest);
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Conversion> conversion;
    held_.wait(lock, [&] { return (conversion = OldestHeld(false)) || stopping_; });
    if (!conversion) return;
    ConvertFile(lock, std::move(conversion));
  }
}

std::shared_ptr<FileNamer::Conversion> FileNamer::OldestHeld(bool anyone) const {
  for (const Job& job : jobs_) {
    if (job.conversion && !job.conversion->done && (anyone || !job.conversion->taken)) return job.conversion;
  }
  return nullptr;
}

void FileNamer::ConvertFile(std::unique_lock<std::mutex>& lock, std::shared_ptr<Conversion> conversion) {
  conversion->taken = true;
  lock.unlock();
  FinishedPicture picture{conversion->picture.number, {}, {}};
  bool converted = true;
  if (converter_) {
    converted = converter_(conversion->held, picture.number, &picture.bytes);
  } else if (quickConverter_) {
    picture.bytes = std::move(conversion->held);  // no one else reads them (see Add)
  } else {
    picture.bytes = conversion->held;
  }
  if (converted && sink_) sink_->Inspect(&picture);
  lock.lock();
  if (conversion->done) return;  // another was quicker
  // The file stays until its conversion is done: the namer names only files that are ready.
  if (!converted) {
    conversion->file->Fail(EINVAL);
  } else if (!sink_ || !sink_->ReplacesFiles()) {
    conversion->file->WriteOut(picture.bytes.data(), picture.bytes.size());
  }
  // The real bytes stay for the sink until the file is named. (The held ones stay too: another converter
  // may still be reading them.)
  if (sink_) conversion->picture = std::move(picture);
  conversion->done = true;
  conversion->file = nullptr;
  wake_.notify_one();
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
    wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) return;
    if (!jobs_.front().Ready()) {
      // The converters get the time a conversion takes; then the namer converts the file itself too, as on a
      // busy machine they may get no processor time at all.
      if (!converters_.empty()) {
        wake_.wait_for(lock, kConverterPatience, [this] { return jobs_.front().Ready(); });
      }
      if (!jobs_.front().Ready()) ConvertFile(lock, jobs_.front().conversion);
      continue;
    }
    NameOldest(lock);
  }
}

void FileNamer::NameOldest(std::unique_lock<std::mutex>& lock) {
  // Every file that has come sets off for the disk now, so that its bytes travel while older ones are synced.
  std::vector<HostFile*> starting;
  for (Job& job : jobs_) {
    if (job.started || !job.Ready()) continue;
    job.started = true;
    if (job.file) starting.push_back(job.file.get());
    if (job.beside) starting.push_back(job.beside->file.get());
  }
  // Stays where it is while the lock is let go: a deque moves none of its elements when one is added.
  Job& oldest = jobs_.front();
  lock.unlock();
  for (HostFile* file : starting) file->StartSync();
  std::vector<Outcome> outcomes;
  std::string named = oldest.dosName;
  if (oldest.file) {
    const bool handed = sink_ && sink_->ReplacesFiles() && oldest.conversion;
    outcomes.push_back(handed ? Hand(oldest) : Name(*oldest.file, oldest.dosName, oldest.base, oldest.suffix));
    Outcome& outcome = outcomes.back();
    // A sink that hears of the files named hears of this one now, with its bytes.
    if (!handed && sink_ && oldest.conversion && !outcome.named.empty()) {
      if (const int error = sink_->Keep(outcome.named, oldest.conversion->picture); error != 0) {
        outcome.error = error;
        outcome.named.clear();
      }
    }
    oldest.file.reset();  // a file that did not get its name is dropped here
    named = outcome.named;
  }
  // Only once the file it is beside has its name; with one that did not get its name, it is dropped unnamed.
  if (oldest.beside && !named.empty()) outcomes.push_back(NameBeside(*oldest.beside, named));
  oldest.beside.reset();
  lock.lock();
  heldBytes_ -= jobs_.front().heldBytes;
  jobs_.pop_front();
  for (Outcome& outcome : outcomes) outcomes_.push_back(std::move(outcome));
  hasOutcomes_.store(true, std::memory_order_release);
  done_.notify_all();
}

FileNamer::Outcome FileNamer::Name(HostFile& file, const std::string& first, const std::string& base,
                                   uint64_t suffix) {
  Outcome outcome{first, first, 0, nullptr};
  while (!file.GiveName()) {
    if (!file.nameTaken()) {
      outcome.error = file.error() != 0 ? file.error() : EIO;
      break;
    }
    // Someone else's since the folder was read: known from now on, and the search goes on past it.
    taken_.Take(outcome.named);
    suffix = taken_.FirstFree(base, suffix + 1);
    outcome.named = SuffixedName(base, suffix);
    file.Rename(folder_ + "/" + outcome.named);
  }
  if (outcome.error != 0) {
    outcome.named.clear();
    return outcome;
  }
  taken_.Take(outcome.named);
  // Whole on the disk under its name by now: nothing the close could find undoes that.
  file.Close();
  return outcome;
}

FileNamer::Outcome FileNamer::NameBeside(Beside& beside, const std::string& named) {
  const std::size_t dot = named.rfind('.');
  const std::string base = named.substr(0, dot == std::string::npos ? named.size() : dot) + beside.ending;
  const uint64_t suffix = taken_.FirstFree(base);
  const std::string first = SuffixedName(base, suffix);
  beside.file->Rename(folder_ + "/" + first);
  Outcome outcome = Name(*beside.file, first, base, suffix);
  beside.file.reset();
  outcome.told = std::move(beside.told);
  return outcome;
}

FileNamer::Outcome FileNamer::Hand(const Job& job) const {
  Outcome outcome{job.dosName, job.dosName, job.file->error(), nullptr};
  if (outcome.error == 0) outcome.error = sink_->Keep(job.dosName, job.conversion->picture);
  if (outcome.error != 0) outcome.named.clear();
  return outcome;
}

}  // namespace pc
