#pragma once
// Runs body(i) for every i in [0, count), spread over the workers and the calling thread, as the programs' rows
// are; returns when all are done. For tests and benchmarks that want the pool's threads on independent pieces.

#include <functional>

#include "toolkit/fast/parallel.h"

namespace testing_support {

inline void ParallelFor(int count, const std::function<void(int)>& body) {
  if (count <= 0) return;
  toolkit::RowsAhead pieces;
  pieces.Start(count, body);
  // Asking for the last piece first hands the rest to the workers at once.
  pieces.Wait(count - 1);
  for (int i = 0; i < count; ++i) pieces.Wait(i);
}

}  // namespace testing_support
