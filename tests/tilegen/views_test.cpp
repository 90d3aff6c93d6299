#include "tilegen/views.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "tilegen/tile_synthesis.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/display.h"
#include "toolkit/program_frame.h"

namespace {

using tilegen::Texel;
using Rgb = std::array<int, 3>;

constexpr uint8_t kUntouched = 0xEE;

// A headless machine in mode 0112h with a 64 KiB window and a frame full of a byte no view writes.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::ResetToolkit();
    toolkit::State().display.BankStep = 1;
    toolkit::SetTrueColourMode();
    std::fill(frame().begin(), frame().end(), kUntouched);
    tilegen::Program().tileTable = {};
  }

  pc::ZeroedBytes& frame() { return machine_.video().memory; }
  Rgb Pixel(int x, int y) {
    const uint8_t* p = frame().data() + 1920 * y + 3 * x;
    return {p[2], p[1], p[0]};
  }
  // True when no byte of columns first..last of any row was written.
  bool Untouched(int first, int last) {
    for (int y = 0; y < 480; ++y)
      for (int i = 1920 * y + 3 * first; i < 1920 * y + 3 * (last + 1); ++i)
        if (frame()[static_cast<std::size_t>(i)] != kUntouched) return false;
    return true;
  }

  static void FillTile(const Texel& texel) { tilegen::Program().tileTable.texel.fill(texel); }

 private:
  pc::Machine machine_{pc::MachineConfig{}, nullptr};
  pc::MachineScope scope_{machine_};
};

TEST_F(ViewTest, FloorDarkensAboveRow250AndBrightensBelowIt) {
  FillTile({20, 26, 127});
  tilegen::DrawFloorView();
  EXPECT_TRUE(Untouched(320, 639));
  struct Case {
    int y;
    Rgb expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},        {123, {0, 0, 0}},       {124, {0, 0, 1}},
      {250, {20, 26, 127}},  {300, {70, 76, 177}},   {479, {249, 255, 255}},
  };
  for (const Case& c : cases)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(x, c.y), c.expected) << "row " << c.y << " column " << x;
  // Whatever the tile, its channels stay below 128, so the top 124 rows are black.
  FillTile({127, 127, 127});
  tilegen::DrawFloorView();
  for (int y = 0; y < 124; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(x, y), (Rgb{0, 0, 0})) << "row " << y << " column " << x;
}

TEST_F(ViewTest, FloorRowsSampleTheirTextureRowAndColumns) {
  struct Case {
    int y, x, v, u;
  };
  const Case cases[] = {
      {0, 0, 0, 52},     {0, 319, 0, 40},    {1, 0, 0, 58},     {1, 158, 0, 49},    {1, 159, 0, 0},    {1, 160, 0, 14},   {1, 319, 0, 20},
      {123, 159, 5, 63}, {123, 160, 5, 0},   {250, 0, 62, 29},  {250, 159, 62, 0}, {250, 319, 62, 35},
      {479, 0, 38, 12},  {479, 319, 38, 51},
  };
  for (const Case& c : cases) {
    // Texture column u full red, texture row v full green, the rest dark: the pixel is bright in red and
    // in green only where it samples exactly (v, u).
    for (int r = 0; r < 64; ++r)
      for (int u = 0; u < 64; ++u)
        tilegen::Program().tileTable.at(r, u) = {static_cast<uint8_t>(u == c.u ? 255 : 0), static_cast<uint8_t>(r == c.v ? 255 : 0), 0};
    tilegen::DrawFloorView();
    const int bright = std::clamp(255 - (250 - c.y), 0, 255);
    const int dark = std::clamp(0 - (250 - c.y), 0, 255);
    EXPECT_EQ(Pixel(c.x, c.y), (Rgb{bright, bright, dark})) << "row " << c.y << " column " << c.x;
  }
}

TEST_F(ViewTest, TiledViewRepeatsTheTileUnchangedOnTheRightHalf) {
  // No two texels alike, and each channel tells the texel apart differently.
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      tilegen::Program().tileTable.at(r, c) = {static_cast<uint8_t>(1 + r), static_cast<uint8_t>(1 + c),
                                     static_cast<uint8_t>(1 + (r * 64 + c) % 127)};
  tilegen::DrawTiledView();
  EXPECT_TRUE(Untouched(0, 319));
  auto texel = [](int r, int c) {
    const Texel& t = tilegen::Program().tileTable.at(r, c);
    return Rgb{t.red, t.green, t.blue};
  };
  EXPECT_EQ(Pixel(320, 0), texel(0, 0));
  EXPECT_EQ(Pixel(639, 479), texel(31, 63));
  EXPECT_EQ(Pixel(384, 64), texel(0, 0));
  for (int y = 0; y < 480; ++y)
    for (int x = 320; x < 640; ++x) ASSERT_EQ(Pixel(x, y), texel(y % 64, (x - 320) % 64)) << x << "," << y;
}

}  // namespace
