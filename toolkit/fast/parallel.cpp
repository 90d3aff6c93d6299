#include "toolkit/fast/parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#endif

namespace toolkit {

namespace {

// The processors this process may run on (taskset, a container's share), not all the machine has.
int AllowedProcessors() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
#endif
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : static_cast<int>(processors);
}

// The number PICTUREGEN_THREADS asks for, or 0 when it asks for none.
int ThreadsAskedFor() {
  const char* setting = std::getenv("PICTUREGEN_THREADS");
  const int wanted = setting ? std::atoi(setting) : 0;
  return wanted < 1 ? 0 : std::min(wanted, kMostThreads);
}

int ChooseThreadCount() {
  const int asked = ThreadsAskedFor();
  return asked > 0 ? asked : AllowedProcessors();
}

// As many as a run of one picture has use for; all of them when PICTUREGEN_THREADS asks for a number.
int ThreadsAtFirst() {
  if (ThreadsAskedFor() > 0) return ThreadCount();
  return ThreadsWorthStartingFirst(ThreadCount(), ChosenKernel());
}

// Lets workers in until it is closed; closing waits for those inside, so that what they use may then go.
class Gate {
 public:
  bool Enter() {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    ++inside_;
    return true;
  }

  void Leave() {
    std::lock_guard lock(mutex_);
    if (--inside_ == 0) left_.notify_all();
  }

  void Close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    left_.wait(lock, [this] { return inside_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  int inside_ = 0;
  bool closed_ = false;
};

using Task = std::function<void()>;

// A processor for each worker, none of them the one the calling thread is on, or none at all when there are not
// that many. Left to itself, the system has been seen to start a worker on the processor of the thread that made
// it, and to wake it there again, while other processors stood idle: the two then shared one processor for
// many milliseconds, and a picture took longer on two processors than on one.
std::vector<int> WorkerProcessors(int workers) {
  std::vector<int> processors;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  // The ones after the calling thread's first, round to the start: programs run side by side with fewer
  // workers than processors then spread them as the system spreads the programs, not all on the first few.
  const int own = std::max(sched_getcpu(), 0);
  for (int step = 1; step < CPU_SETSIZE && static_cast<int>(processors.size()) < workers; ++step) {
    const int cpu = (own + step) % CPU_SETSIZE;
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  }
  if (static_cast<int>(processors.size()) < workers) processors.clear();
#endif
  return processors;
}

// A worker's stack. Workers run row functions, which keep their rows' room on the heap (toolkit::RowScratch):
// the deepest seen, landgen's fine rows, ran on 64 KiB and not on 32 KiB, every other row function, PNG
// included, on 32 KiB. The system's default of 8 MiB a thread is only address space, but a quarter of a MiB
// leaves four times the room measured; the sanitizers' frames are several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kWorkerStackBytes = std::size_t{1} << 20;
#else
constexpr std::size_t kWorkerStackBytes = std::size_t{256} << 10;
#endif

// Starts body on a thread of its own with a small stack, moved to the given processor before it gets a turn on
// its maker's (-1: wherever the system puts it).
void StartThread(int processor, std::function<void()> body) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (processor >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    pthread_attr_setaffinity_np(&attributes, sizeof one, &one);
  }
  auto* owned = new std::function<void()>(std::move(body));
  pthread_t thread;
  const int failed = pthread_create(
      &thread, &attributes,
      [](void* argument) -> void* {
        const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(argument));
        (*run)();
        return nullptr;
      },
      owned);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    delete owned;
    throw std::system_error(failed, std::generic_category(), "starting a worker");
  }
#else
  std::thread(std::move(body)).detach();
#endif
}

class WorkerPool {
 public:
  // threads: the most that share the work, the caller's included; first: how many of them from the start. The
  // others start once the run has gone on for kGrowAfter: a thread costs 0.1-0.2 ms of processor time to start
  // and to end with the process, much of what it would add to a run of one picture, and nothing beside a
  // session of many, which every thread makes faster.
  WorkerPool(int threads, int first)
      : workers_(threads - 1), processors_(WorkerProcessors(workers_)), born_(std::chrono::steady_clock::now()) {
    StartWorkers(0, std::min(first, threads) - 1);
  }

  // The workers started so far.
  int workers() const { return started_.load(std::memory_order_relaxed); }

  // Each of copies workers runs the task once, as soon as it is free; returns at once. The poster wakes one
  // worker only, and that one wakes the others: waking a dozen threads takes a dozen system calls, which
  // would otherwise all fall on the thread that is drawing.
  void Post(const std::shared_ptr<const Task>& task, int copies) {
    int started = started_.load(std::memory_order_relaxed);
    if (started < workers_ && std::chrono::steady_clock::now() - born_ >= kGrowAfter &&
        started_.compare_exchange_strong(started, workers_)) {
      StartWorkers(started, workers_);
    }
    {
      std::lock_guard lock(mutex_);
      for (int i = 0; i < copies; ++i) queue_.push_back(task);
    }
    wake_.notify_one();
  }

 private:
  static constexpr auto kGrowAfter = std::chrono::milliseconds(20);

  // Workers from..to-1, started as a tree: whoever asked starts the first, and each worker hands the upper half
  // of the workers left to it to one it starts, then the upper half of the rest, and so on before it works.
  // Whoever asked goes on at once, and the last worker runs after some log2(count) thread starts (some 40 us
  // each) rather than after all of them one after another.
  void StartWorkers(int from, int to) {
    if (from >= to) return;
    started_.store(to, std::memory_order_relaxed);
    StartCovering(from, to);
  }

  // Starts worker first, which starts first + 1..to-1 by halves.
  void StartCovering(int first, int to) {
    StartThread(Processor(first), [this, first, to] {
      for (int end = to; end > first + 1;) {
        const int upper = first + 1 + (end - first - 1) / 2;
        StartCovering(upper, end);
        end = upper;
      }
      Work();
    });
  }

  int Processor(int worker) const { return processors_.empty() ? -1 : processors_[worker]; }

  [[noreturn]] void Work() {
    for (;;) {
      std::shared_ptr<const Task> task;
      bool more = false;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        task = std::move(queue_.front());
        queue_.pop_front();
        more = !queue_.empty();
      }
      if (more) wake_.notify_all();
      (*task)();
    }
  }

  const int workers_;
  const std::vector<int> processors_;
  const std::chrono::steady_clock::time_point born_;
  std::atomic<int> started_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<const Task>> queue_;
};

// PICTUREGEN_COUNT_ROWS set: the rows computed by RowsAhead are counted and the count is written to standard
// error at the end of the process, for the benchmarks to see how much work a run did.
std::atomic<long> rowsComputed = 0;

bool CountingRows() {
  static const bool counting = [] {
    const char* setting = std::getenv("PICTUREGEN_COUNT_ROWS");
    if (!setting || *setting == 0) return false;
    std::atexit([] { std::fprintf(stderr, "rows computed: %ld\n", rowsComputed.load()); });
    return true;
  }();
  return counting;
}

// Never torn down: idle workers cost nothing at the end of the process, whereas joining them there costs
// more than drawing a picture.
WorkerPool& Pool() {
  static WorkerPool* pool = new WorkerPool(ThreadCount(), ThreadsAtFirst());
  return *pool;
}

}  // namespace

void StartWorkers() { Pool(); }

void RunAside(std::function<void()> task) {
  WorkerPool& pool = Pool();
  if (pool.workers() == 0) return task();
  pool.Post(std::make_shared<const Task>(std::move(task)), 1);
}

int ThreadsWorthStartingFirst(int threads, Kernel kernel) {
  // With the vector kernels a picture's rows take some 5 ms on one processor, and past 8 threads a run of one
  // picture ends no sooner: the drawing thread, storing and saving the rows, sets the pace, and the threads
  // started last come when the rows are nearly done. Each would still cost processor time to start, to end,
  // to wake and to warm its caches. The portable kernels take 2-5 times as long, and use every thread at once.
  constexpr int kMostWithVectors = 8;
  return kernel.portable() ? threads : std::min(threads, kMostWithVectors);
}

int ThreadCount() {
  static const int count = ChooseThreadCount();
  return count;
}

struct RowsAhead::Job {
  std::function<void(int)> compute;
  int count = 0;
  bool counting = CountingRows();
  std::atomic<int> next = 0;  // the rows are begun in turn: the next turn nobody has taken
  // Turns from here on go from the last row upwards, for a reader that asks for the last row first; count:
  // every turn is its row.
  int upwardFrom = 0;
  std::atomic<bool> stopped = false;
  std::unique_ptr<std::atomic<uint32_t>[]> done;
  Gate gate;

  // Computes the row of the next turn nobody has taken, if there is one.
  bool ComputeNext() {
    int turn = next.load(std::memory_order_relaxed);
    do {
      if (turn >= count) return false;
    } while (!next.compare_exchange_weak(turn, turn + 1, std::memory_order_relaxed));
    const int row = turn < upwardFrom ? turn : upwardFrom + count - 1 - turn;
    compute(row);
    if (counting) rowsComputed.fetch_add(1, std::memory_order_relaxed);
    done[row].store(1, std::memory_order_release);
    done[row].notify_all();
    return true;
  }
};

void RowsAhead::Start(int count, std::function<void(int row)> compute) {
  Stop();
  auto job = std::make_shared<Job>();
  job->compute = std::move(compute);
  job->count = count;
  job->upwardFrom = count;
  job->done = std::make_unique<std::atomic<uint32_t>[]>(static_cast<std::size_t>(count));
  job_ = job;
  ahead_ = false;
}

void RowsAhead::StartAhead(int row) {
  ahead_ = true;
  // Set before any worker sees the job; until now only the reader has taken turns.
  if (row == job_->count - 1) job_->upwardFrom = job_->next.load(std::memory_order_relaxed);
  WorkerPool& pool = Pool();
  if (pool.workers() == 0) return;  // the reader computes every row when it gets there
  const std::shared_ptr<Job>& job = job_;
  pool.Post(std::make_shared<const Task>([job] {
              if (!job->gate.Enter()) return;
              while (!job->stopped.load(std::memory_order_relaxed) && job->ComputeNext()) {
              }
              job->gate.Leave();
            }),
            pool.workers());
}

void RowsAhead::Wait(int row) {
  if (!ahead_ && row > 0) StartAhead(row);
  Job& job = *job_;
  // While a worker is on the row, the reader takes the next one nobody has begun rather than sit idle.
  while (job.done[row].load(std::memory_order_acquire) == 0) {
    if (!job.ComputeNext()) job.done[row].wait(0, std::memory_order_acquire);
  }
}

void RowsAhead::Stop() {
  if (!job_) return;
  job_->stopped = true;
  job_->gate.Close();
  job_.reset();
}

}  // namespace toolkit
