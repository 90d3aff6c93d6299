#include "plasmagen/plasma_rows.h"

#include <gtest/gtest.h>

#include "plasmagen/plasma_synthesis.h"
#include "tests/support/every_kernel.h"
#include "toolkit/random.h"

namespace {

class PlasmaRows : public testing_support::EveryKernel {};

// The row forms hoist terms out of the pixel loop and vectorise it; they must agree with the pixel function
// everywhere, whatever the bank holds.
TEST_P(PlasmaRows, AgreeWithThePixelFunctionForRandomBanks) {
  auto& program = plasmagen::program;
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::randomSeed = 12345;
  static plasmagen::PlasmaPlan plan;
  std::vector<uint8_t> rgb(plasmagen::kPictureWidth * 3);
  for (int bank = 0; bank < 8; ++bank) {
    program.paramBank = {};
    for (int i = 0; i <= bank; ++i) toolkit::NewParams(program.paramBank);
    if (bank == 7) {
      // The extremes of every entry: the largest accumulators and the most negative remainders.
      for (int i = 0; i < 256; ++i) program.paramBank[i] = i % 2 ? 511 : -512;
    }
    plasmagen::PreparePlasmaPlan(plan);
    for (int32_t y = bank % 7; y < plasmagen::kPictureHeight; y += 7) {
      plasmagen::PlasmaRow(plan, y, rgb.data(), kernel());
      for (int32_t x = 0; x < plasmagen::kPictureWidth; ++x) {
        const auto pixel = plasmagen::PlasmaPixel(x, y);
        ASSERT_EQ(rgb[3 * x], pixel.red) << "bank " << bank << " at " << x << "," << y;
        ASSERT_EQ(rgb[3 * x + 1], pixel.green) << "bank " << bank << " at " << x << "," << y;
        ASSERT_EQ(rgb[3 * x + 2], pixel.blue) << "bank " << bank << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(PlasmaRows);

}  // namespace
