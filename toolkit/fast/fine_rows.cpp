/*
 * Computes rows in parallel into one buffer, a band at a time, and hands them to the caller's
 * thread in order. The buffer is reused for the next band, so take must finish with a row's bytes
 * before it returns.
 */
#include "toolkit/fast/fine_rows.h"

#include <algorithm>
#include <memory>

#include "toolkit/fast/parallel.h"

namespace toolkit {

void RowsInOrder(int32_t count, int32_t rowBytes, const std::function<void(int32_t row, uint8_t* bytes)>& compute,
                 const std::function<bool(int32_t row, const uint8_t* bytes)>& take) {
  if (count <= 0 || rowBytes <= 0) return;
  // Rows of 3000 bytes give bands of 1398; a row longer than kBandBytes still gets a band of one.
  const auto bandRows = static_cast<int32_t>(std::clamp<int64_t>(kBandBytes / rowBytes, 1, count));
  const auto band = std::make_unique<uint8_t[]>(static_cast<std::size_t>(bandRows) * rowBytes);
  auto at = [&](int32_t i) { return band.get() + static_cast<std::ptrdiff_t>(i) * rowBytes; };
  for (int32_t first = 0; first < count; first += bandRows) {
    const int32_t rows = std::min(bandRows, count - first);
    // In ascending order on the workers, each row taken as soon as it is done.
    RowsAhead band;
    band.Start(rows, [&](int i) { compute(first + i, at(i)); });
    for (int32_t i = 0; i < rows; ++i) {
      band.Wait(i);
      if (!take(first + i, at(i))) return;
    }
  }
}

}  // namespace toolkit
