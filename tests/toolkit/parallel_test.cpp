#include "toolkit/fast/parallel.h"

#include "tests/support/parallel_for.h"
#include "toolkit/fast/pixel_rows.h"

#include <gtest/gtest.h>
#include <hwy/detect_targets.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

TEST(ParallelFor, RunsEveryPieceOnceAndReturnsWhenAllAreDone) {
  for (const int count : {0, 1, 2, 7, 1000}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    testing_support::ParallelFor(count, [&](int i) { runs[i].fetch_add(1); });
    for (int i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "piece " << i << " of " << count;
  }
}

#if defined(__linux__)
// Each worker runs on a processor of its own, none of them the one the drawing thread was on when they started,
// so that none has to share a processor while others stand idle.
TEST(ParallelFor, EachWorkerHasAProcessorOfItsOwnAwayFromTheCaller) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int threads = toolkit::ThreadCount();
  if (threads < 2 || CPU_COUNT(&allowed) < threads) GTEST_SKIP() << "fewer processors than threads";
  // Where this thread is as the workers are placed: CTest runs each test in a process of its own, so the first
  // task handed out makes the pool. Past a run of one picture, the next starts the threads not yet started.
  const int callerProcessor = sched_getcpu();
  toolkit::RunAside([] {});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  toolkit::RunAside([] {});
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<int> workerProcessors;
  std::atomic<int> arrived = 0;
  // Every piece waits until all have begun, so that every thread holds exactly one.
  testing_support::ParallelFor(threads, [&](int) {
    arrived.fetch_add(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (arrived.load() < threads && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    if (std::this_thread::get_id() == caller) return;
    std::lock_guard lock(mutex);
    workerProcessors.push_back(sched_getcpu());
  });
  ASSERT_EQ(arrived.load(), threads);
  ASSERT_EQ(workerProcessors.size(), static_cast<std::size_t>(threads - 1));
  std::sort(workerProcessors.begin(), workerProcessors.end());
  EXPECT_EQ(std::adjacent_find(workerProcessors.begin(), workerProcessors.end()), workerProcessors.end());
  EXPECT_FALSE(std::binary_search(workerProcessors.begin(), workerProcessors.end(), callerProcessor));
}
#endif

// The vector kernels compute a picture's rows so fast that past 8 threads the drawing thread sets the pace; the
// portable ones have use for every thread.
TEST(ThreadsWorthStartingFirst, AsManyAsARunOfOnePictureHasUseFor) {
  struct Case {
    int processors;
    toolkit::Kernel kernel;
    int threads;
  };
  const toolkit::Kernel vectors{HWY_AVX2};
  for (const Case& c : {Case{1, vectors, 1}, Case{2, vectors, 2}, Case{8, vectors, 8}, Case{15, vectors, 8},
                        Case{64, vectors, 8}, Case{2, toolkit::Kernel::kPortable, 2},
                        Case{15, toolkit::Kernel::kPortable, 15}, Case{64, toolkit::Kernel::kPortable, 64}}) {
    EXPECT_EQ(toolkit::ThreadsWorthStartingFirst(c.processors, c.kernel), c.threads)
        << c.processors << " processors, " << toolkit::KernelName(c.kernel);
  }
}

TEST(RunAside, RunsTheTaskOnceOnAWorkerOrHereWhenThereAreNone) {
  std::promise<std::thread::id> ranOn;
  std::future<std::thread::id> ran = ranOn.get_future();
  toolkit::RunAside([&] { ranOn.set_value(std::this_thread::get_id()); });
  ASSERT_EQ(ran.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  if (toolkit::ThreadCount() == 1) {
    EXPECT_EQ(ran.get(), std::this_thread::get_id());
  } else {
    EXPECT_NE(ran.get(), std::this_thread::get_id());
  }
}

// Runs of one picture end before a busy worker gets to their rows' pages: the worker must find them still
// there, never freed (the address sanitizer's build reports any use of freed memory).
TEST(PixelRows, OutliveTheirPictureUntilTheWorkerHasThemReady) {
  if (toolkit::ThreadCount() < 2) GTEST_SKIP() << "no workers: the rows' pages are had up front";
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Every worker held, so that the rows' task waits behind them until the rows are gone.
  for (int i = 0; i < toolkit::ThreadCount(); ++i) toolkit::RunAside([released] { released.wait(); });
  for (int picture = 0; picture < 20; ++picture) {
    toolkit::PixelRows rows(640 * 3, 480);
    rows.Row(0)[0] = 1;
  }
  release.set_value();
  // Whatever is queued behind the rows' tasks runs only after them.
  std::vector<std::future<void>> after;
  for (int i = 0; i < toolkit::ThreadCount(); ++i) {
    auto done = std::make_shared<std::promise<void>>();
    after.push_back(done->get_future());
    toolkit::RunAside([done] { done->set_value(); });
  }
  for (auto& done : after) ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

TEST(RowsAhead, EveryRowIsComputedOnceAndIsCompleteWhenWaitReturns) {
  constexpr int kRows = 480;
  std::vector<std::atomic<int>> computed(kRows);
  std::vector<int> value(kRows, 0);
  toolkit::RowsAhead rows;
  rows.Start(kRows, [&](int row) {
    value[row] = row * 3 + 1;
    computed[row].fetch_add(1);
  });
  // The reader's order need not be the workers': a save reads bottom-up.
  for (int row = kRows - 1; row >= 0; --row) {
    rows.Wait(row);
    ASSERT_EQ(value[row], row * 3 + 1);
  }
  rows.Stop();
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(computed[row].load(), 1) << row;
}

// A save right after a picture's first row reads the rows bottom-up: they are begun from the last upwards, so
// that it writes each one as it is done. A row is begun at most as many places after its turn as there are
// threads that may hold a turn they have taken but not yet begun.
TEST(RowsAhead, AfterTheFirstRowALastRowWantedFirstBeginsTheRestFromTheBottom) {
  constexpr int kRows = 480;
  std::mutex mutex;
  std::vector<int> begun;
  std::vector<std::atomic<int>> computed(kRows);
  toolkit::RowsAhead rows;
  rows.Start(kRows, [&](int row) {
    {
      std::lock_guard lock(mutex);
      begun.push_back(row);
    }
    computed[row].fetch_add(1);
  });
  rows.Wait(0);
  for (int row = kRows - 1; row >= 0; --row) rows.Wait(row);
  rows.Stop();
  ASSERT_EQ(begun.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(begun[0], 0);
  for (int place = 1; place < kRows; ++place)
    ASSERT_GE(begun[place], kRows - place - toolkit::ThreadCount()) << "place " << place;
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(computed[row].load(), 1) << row;
}

// A picture that ends after its first row (a button seen before it) must not have the workers compute the
// rows nobody will see; once a second row is wanted, the workers share the rest.
TEST(RowsAhead, NoRowAheadUntilTheReaderWantsASecondRow) {
  std::atomic<int> computed = 0;
  toolkit::RowsAhead rows;
  rows.Start(480, [&](int) { computed.fetch_add(1); });
  rows.Wait(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time enough for any worker to start
  EXPECT_EQ(computed.load(), 1);
  rows.Stop();
  EXPECT_EQ(computed.load(), 1);

  rows.Start(480, [&](int) { computed.fetch_add(1); });
  for (int row = 0; row < 480; ++row) rows.Wait(row);
  EXPECT_EQ(computed.load(), 481);
}

TEST(RowsAhead, StopLeavesNoRowInProgressAndAStartAfterItBeginsAfresh) {
  std::atomic<int> inside = 0, computed = 0;
  std::atomic<bool> overlapped = false;
  toolkit::RowsAhead rows;
  rows.Start(1000, [&](int row) {
    inside.fetch_add(1);
    if (row > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // still busy when Stop comes
    computed.fetch_add(1);
    inside.fetch_sub(1);
  });
  rows.Wait(0);
  rows.Stop();
  EXPECT_EQ(inside.load(), 0);
  const int afterStop = computed.load();
  std::vector<int> second(10, 0);
  rows.Start(10, [&](int row) {
    if (inside.load() != 0) overlapped = true;
    second[row] = row + 1;
  });
  for (int row = 0; row < 10; ++row) {
    rows.Wait(row);
    EXPECT_EQ(second[row], row + 1);
  }
  EXPECT_EQ(computed.load(), afterStop);
  EXPECT_FALSE(overlapped);
}

}  // namespace
