#include "toolkit/fast/fine_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Each row's bytes name the row, so a row handed on with another's bytes, or out of order, shows.
void Fill(int32_t row, uint8_t* bytes, int32_t rowBytes) {
  for (int32_t i = 0; i < rowBytes; ++i) bytes[i] = static_cast<uint8_t>(row * 7 + i);
}

TEST(RowsInOrder, HandsOnEveryRowOnceInOrderWithItsOwnBytes) {
  struct Case {
    int32_t count, rowBytes;
  };
  // Bands of one row, of many, and a last band shorter than the rest.
  const Case cases[] = {{1, 3}, {5, static_cast<int32_t>(toolkit::kBandBytes)}, {1000, 30720}, {7, 1}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> computed(static_cast<std::size_t>(c.count));
    int32_t next = 0;
    toolkit::RowsInOrder(
        c.count, c.rowBytes,
        [&](int32_t row, uint8_t* bytes) {
          computed[row].fetch_add(1);
          Fill(row, bytes, c.rowBytes);
        },
        [&](int32_t row, const uint8_t* bytes) {
          EXPECT_EQ(row, next++);
          std::vector<uint8_t> expected(static_cast<std::size_t>(c.rowBytes));
          Fill(row, expected.data(), c.rowBytes);
          EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes)) << "row " << row;
          return true;
        });
    EXPECT_EQ(next, c.count);
    for (int32_t row = 0; row < c.count; ++row) EXPECT_EQ(computed[row].load(), 1) << "row " << row;
  }
}

TEST(RowsInOrder, StopsWhereTheReaderStops) {
  const int32_t rowBytes = static_cast<int32_t>(toolkit::kBandBytes / 4);  // bands of four rows
  std::atomic<int> computed{0};
  int32_t taken = 0;
  toolkit::RowsInOrder(
      100, rowBytes, [&](int32_t, uint8_t*) { computed.fetch_add(1); },
      [&](int32_t row, const uint8_t*) {
        ++taken;
        return row < 5;
      });
  EXPECT_EQ(taken, 6);  // rows 0 to 5, the last answered false
  // Rows of the second band up to the one that stopped it, and perhaps the rest of that band; no row past it.
  EXPECT_GE(computed.load(), 6);
  EXPECT_LE(computed.load(), 8);
}

}  // namespace
