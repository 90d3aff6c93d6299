#include "plasmagen/run_loop.h"

#include <array>

#include <gtest/gtest.h>

#include "plasmagen/plasma_synthesis.h"
#include "tests/support/headless_run.h"
#include "toolkit/random.h"

namespace {

using testing_support::RunHeadless;

TEST(PlasmaRunLoop, SavesAFullPictureWhoseCornersAreInBottomUpOrder) {
  pc::MachineConfig config;
  config.fixedClock = 1;
  const auto run = RunHeadless(plasmagen::Main, config, "0*479,2,3");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Vesa Mode 640x400:64 KB Gran.\n");
  ASSERT_EQ(run.files.size(), 1u);
  // Named, not a structured binding: a lambda below captures the file, which C++20 allows of a binding only
  // from clang 16 on.
  const std::string& name = run.files.begin()->first;
  const std::vector<uint8_t>& bytes = run.files.begin()->second;
  EXPECT_EQ(name, "MEGQVHLH.BMP");
  ASSERT_EQ(bytes.size(), 921654u);

  // The saved picture's bank is the first set drawn from the seed; the wave table is still the run's.
  auto& program = plasmagen::Program();
  program.paramBank = {};
  toolkit::State().randomSeed = 1;
  toolkit::NewParams(program.paramBank);
  using Bgr = std::array<int, 3>;
  auto pixelAt = [](int32_t x, int32_t y) {
    const plasmagen::Rgb pixel = plasmagen::PlasmaPixel(x, y);
    return Bgr{pixel.blue, pixel.green, pixel.red};
  };
  auto fileAt = [&](size_t offset) { return Bgr{bytes[offset], bytes[offset + 1], bytes[offset + 2]}; };
  // The bottom row first, each row left to right.
  struct Corner {
    int32_t x, y;
    size_t offset;
  };
  const size_t lastPixel = bytes.size() - 3;
  const Corner corners[] = {{0, 479, 54}, {639, 479, 54 + 3 * 639}, {0, 0, lastPixel - 3 * 639}, {639, 0, lastPixel}};
  for (const Corner& corner : corners) {
    EXPECT_EQ(fileAt(corner.offset), pixelAt(corner.x, corner.y)) << "corner " << corner.x << "," << corner.y;
  }
  // The corners differ, so that a file in another order could not pass; the screen shows the same bottom row.
  EXPECT_NE(pixelAt(0, 0), pixelAt(0, 479));
  EXPECT_NE(pixelAt(0, 479), pixelAt(639, 479));
  const uint8_t* screenBottomLeft = run.frame.data() + 1920 * 479;
  EXPECT_EQ(fileAt(54), (Bgr{screenBottomLeft[0], screenBottomLeft[1], screenBottomLeft[2]}));
}

}  // namespace
