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
  auto& program = plasmagen::Program();
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::State().randomSeed = 12345;
  static plasmagen::PlasmaPlan plan;
  std::vector<uint8_t> rgb(plasmagen::kPictureWidth * 3);
  for (int bank = 0; bank < 12; ++bank) {
    program.paramBank = {};
    for (int i = 0; i <= bank % 8; ++i) toolkit::NewParams(program.paramBank);
    if (bank == 7) {
      // The extremes of every entry: the largest accumulators and the most negative remainders.
      for (int i = 0; i < 256; ++i) program.paramBank[i] = i % 2 ? 511 : -512;
    }
    if (bank >= 8) {
      // The AVX2 form computes each octave for the shapes of its f5, f7 and f9, and each colour for its shape:
      // over these four banks every octave and colour takes every shape in every place.
      for (int o = 0; o < 8; ++o) {
        for (int place = 0; place < 3; ++place) program.paramBank[20 * o + 12 + 2 * place] = bank + o + place;
      }
      for (int colour = 0; colour < 3; ++colour) program.paramBank[106 + colour] = bank + colour;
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
