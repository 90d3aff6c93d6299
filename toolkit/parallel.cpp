/*
 * Runs a loop body over a range of integers on one shared pool, the calling thread taking part.
 * Run publishes the job under the mutex and wakes the workers; all then claim indices from an
 * atomic counter, and Run returns once each worker has reported back. The pool holds a single job,
 * so with workers present calls must neither overlap nor nest.
 */
#include "toolkit/parallel.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkit {

namespace {

int ChooseThreadCount() {
  if (const char* setting = std::getenv("PICTUREGEN_THREADS")) {
    const int wanted = std::atoi(setting);
    // Zero, negative or non-numeric settings fall through to the processor count.
    if (wanted >= 1) return wanted < 256 ? wanted : 256;
  }
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : static_cast<int>(processors);
}

class WorkerPool {
 public:
  explicit WorkerPool(int threads) {
    // Counts from 1 because the caller is a thread too: 8 threads make 7 workers.
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Run(int begin, int end, const std::function<void(int)>& body) {
    if (workers_.empty() || end - begin <= 1) {
      for (int i = begin; i < end; ++i) body(i);
      return;
    }
    std::unique_lock lock(mutex_);
    body_ = &body;
    next_ = begin;
    end_ = end;
    // Workers that find no index left count as well, so none still reads body_ when Run returns.
    busy_ = static_cast<int>(workers_.size());
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    Drain();
    lock.lock();
    done_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
  }

 private:
  void Drain() {
    for (int i = next_.fetch_add(1); i < end_; i = next_.fetch_add(1)) (*body_)(i);
  }

  void Work() {
    uint64_t seen = 0;
    for (;;) {
      std::unique_lock lock(mutex_);
      // Comparing generations lets a late worker still see the job, and sends one woken without a
      // new job back to sleep.
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      lock.unlock();
      Drain();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* body_ = nullptr;
  std::atomic<int> next_ = 0;
  int end_ = 0;
  int busy_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

WorkerPool& Pool() {
  static WorkerPool pool(ThreadCount());
  return pool;
}

}  // namespace

int ThreadCount() {
  static const int count = ChooseThreadCount();
  return count;
}

void ParallelFor(int begin, int end, const std::function<void(int)>& body) { Pool().Run(begin, end, body); }

}  // namespace toolkit
