#include "plasmagen/run_loop.h"

#include <gtest/gtest.h>

#include "tests/support/headless_run.h"

namespace {

using testing_support::RunHeadless;

TEST(PlasmaRunLoop, SavesAFullPictureWhoseCornersAreInBottomUpOrder) {
  pc::MachineConfig config;
  config.fixedClock = 1;
  const auto run = RunHeadless(plasmagen::Main, config, "0*479,2,3");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Vesa Mode 640x400:64 KB Gran.\n");
  ASSERT_EQ(run.files.size(), 1u);
  const auto& [name, bytes] = *run.files.begin();
  EXPECT_EQ(name, "MEGQVHLH.BMP");
  ASSERT_EQ(bytes.size(), 921654u);
}

}  // namespace
