#include "pc/dos/band_workers.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace pc {

namespace {

int Processors() {
  if (const char* setting = std::getenv("PICTUREGEN_THREADS")) {
    if (const int wanted = std::atoi(setting); wanted > 0) return std::min(wanted, 256);
  }
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Whether the calling thread is in the class that gets only the processors nobody else wants.
bool RunsOnlyWhenIdle() {
#if defined(__linux__) && defined(SCHED_IDLE) && !defined(__EMSCRIPTEN__)
  return sched_getscheduler(0) == SCHED_IDLE;
#else
  return false;
#endif
}

}  // namespace

BandWorkers* BandWorkers::ForThisThread() {
  if (RunsOnlyWhenIdle()) return nullptr;
  // Never destroyed: a worker may still wait on it while the process ends.
  static BandWorkers* const workers = new BandWorkers(Processors() - 1);
  return workers;
}

BandWorkers::BandWorkers(int workers) : workers_(0) {
  for (int i = 0; i < workers; ++i) {
    try {
      std::thread([this] { Work(); }).detach();
      ++workers_;
    } catch (const std::system_error&) {
      break;  // the poster does the rest
    }
  }
}

void BandWorkers::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_one();
}

void BandWorkers::RunUntil(const std::atomic<bool>& done) {
  std::unique_lock lock(mutex_);
  while (!done.load(std::memory_order_acquire)) {
    if (tasks_.empty()) {
      finished_.wait(lock);
      continue;
    }
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
    finished_.notify_all();
  }
}

void BandWorkers::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [this] { return !tasks_.empty(); });
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
    // The task's done flag is set by now: whoever waits for it looks again.
    finished_.notify_all();
  }
}

}  // namespace pc
