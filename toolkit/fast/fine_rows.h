#pragma once
// A picture too big to hold, computed on all cores and read row by row in order: the rows are made a band at a
// time into one buffer of bounded size, and each is handed on, and forgotten, before the next band is made.

#include <cstdint>
#include <functional>

namespace toolkit {

// About as many bytes as a band holds at most (a band is never less than one row).
inline constexpr int64_t kBandBytes = 4 << 20;

// compute(row, bytes) fills the rowBytes bytes of each row 0..count-1, on the workers and this thread, and may
// run for several rows at once; take(row, bytes) then has them on this thread, one at a time, in ascending order.
// take returns false to stop: no row after it is computed or taken.
void RowsInOrder(int32_t count, int32_t rowBytes, const std::function<void(int32_t row, uint8_t* bytes)>& compute,
                 const std::function<bool(int32_t row, const uint8_t* bytes)>& take);

}  // namespace toolkit
