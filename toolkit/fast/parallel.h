#pragma once
// A small pool of worker threads for work whose pieces are independent, such as the rows of a picture. One
// pool serves the whole process: runs that go at once on several threads post to it alike, each its own jobs,
// rather than each starting threads of its own for the processors they share.

#include <atomic>
#include <functional>
#include <memory>

#include "toolkit/fast/kernel.h"

namespace toolkit {

// Runs task on a worker and returns at once, or runs it here and now when there are no workers. For work whose
// only effect nobody waits for, such as having memory's pages ready before it is written.
void RunAside(std::function<void()> task);

// Starts the workers a run of one picture has use for, if they are not running yet, and returns at once: for a
// run that is about to draw, so that they are up by its first rows rather than coming during them.
void StartWorkers();

// The most threads PICTUREGEN_THREADS may ask for.
inline constexpr int kMostThreads = 256;

// How many threads share the work at most: the processors this process may run on, or PICTUREGEN_THREADS when
// it is set (at least 1). Without the setting a run starts with ThreadsWorthStartingFirst of them, and starts
// the rest once it has gone on for some 20 ms, past a run of one picture.
int ThreadCount();

// Of that many threads, as many as a run of one picture has use for with that kernel.
int ThreadsWorthStartingFirst(int threads, Kernel kernel);

// Rows 0..count-1 computed by the workers, in ascending order, ahead of the one thread that uses them; or, when
// the first row asked for past the first is the last one (a save that writes a picture from the bottom up
// right after its first row), the rest from the last upwards, so that the reader goes on with each row as it is
// done instead of waiting for the whole picture. Each
// row is computed once, by a worker or by the reader when it gets there first. The rows' results must be
// seen by their reader only: work ahead that a button makes moot is simply dropped. The workers start only
// once the reader asks for a row past the first: a picture that ends after its first row (a button seen
// before it) costs that row alone, and none of the rows nobody will see.
class RowsAhead {
 public:
  RowsAhead() = default;
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;
  ~RowsAhead() { Stop(); }

  // Stops any earlier rows, then starts these.
  void Start(int count, std::function<void(int row)> compute);
  // Returns once the row is done, computing rows that nobody has begun on this thread meanwhile.
  void Wait(int row);
  // Drops the rows nobody has begun and waits for those in progress; their results may be thrown away.
  void Stop();

  struct Job;

 private:
  void StartAhead(int row);

  std::shared_ptr<Job> job_;
  bool ahead_ = false;  // the workers have been given the current rows
};

}  // namespace toolkit
