#pragma once
// Threads that take tasks while their poster goes on, for the bands of a picture being encoded. Kept apart
// from the pool that computes the rows: those workers may be busy computing the very rows that the encoder's
// caller waits to hand on, and a band queued behind them would hold up the caller that they wait for.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace pc {

class BandWorkers {
 public:
  // The workers for the calling thread, started at the first call: one fewer than the processors the process
  // may run on, or than PICTUREGEN_THREADS, as the poster works too. None (null) for a poster that runs only on
  // idle processors: that is a kept picture's converter, one of as many as there are processors, whose fellows
  // keep the others busy; workers would only take processors from the threads computing rows. Never ended:
  // they wait unseen until the process ends.
  static BandWorkers* ForThisThread();

  // The threads that share the work: the workers and the poster.
  int threads() const { return workers_ + 1; }

  // The task runs on a worker, or on a thread waiting in RunUntil. Returns at once.
  void Post(std::function<void()> task);
  // Runs posted tasks on this thread too until done is true. done turns true within a posted task.
  void RunUntil(const std::atomic<bool>& done);

 private:
  explicit BandWorkers(int workers);
  void Work();

  int workers_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable finished_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace pc
