#include "pc/video/font8x8.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using pc::GlyphRows;

bool HasInk(uint8_t code) {
  for (const uint8_t row : GlyphRows(code)) {
    if (row != 0) return true;
  }
  return false;
}

TEST(Font, OnlyCodes0And32AreBlankAndEveryOtherCellIsItsOwn) {
  EXPECT_FALSE(HasInk(0));
  EXPECT_FALSE(HasInk(32));
  std::map<std::array<uint8_t, 8>, int> firstWith;
  for (int code = 1; code < 256; ++code) {
    if (code == 32) continue;
    EXPECT_TRUE(HasInk(static_cast<uint8_t>(code))) << "code " << code;
    const auto [where, fresh] = firstWith.emplace(GlyphRows(static_cast<uint8_t>(code)), code);
    EXPECT_TRUE(fresh) << "code " << code << " looks like code " << where->second;
  }
}

// Letters share a baseline: only descenders reach the bottom row, and the rightmost column is the gap
// between characters.
TEST(Font, PrintableGlyphsSitOnOneBaselineAndKeepTheirGap) {
  const std::string descending = ",;_|gjpqy";
  for (int code = 33; code < 127; ++code) {
    const auto& rows = GlyphRows(static_cast<uint8_t>(code));
    const bool descends = descending.find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(rows[7] != 0, descends) << "'" << static_cast<char>(code) << "'";
    for (const uint8_t row : rows) ASSERT_EQ(row & 1, 0) << "'" << static_cast<char>(code) << "'";
  }
  for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhklt")) {
    EXPECT_NE(GlyphRows(static_cast<uint8_t>(c))[0], 0) << "'" << c << "' reaches the top row";
    EXPECT_NE(GlyphRows(static_cast<uint8_t>(c))[6], 0) << "'" << c << "' stands on the baseline";
  }
}

// Bit 7 is the leftmost pixel, row 0 the top one.
TEST(Font, GlyphsAreTheRightWayRound) {
  struct Case {
    char code;
    int row;
    uint8_t bits;
  };
  const Case cases[] = {
      {'L', 0, 0x40}, {'L', 6, 0x7C},  // stem on the left, foot at the bottom
      {'/', 0, 0x04}, {'/', 6, 0x40},  // rises to the right
      {'T', 0, 0x7C}, {'T', 6, 0x10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphRows(static_cast<uint8_t>(c.code))[c.row], c.bits) << "'" << c.code << "' row " << c.row;
  }
}

}  // namespace
