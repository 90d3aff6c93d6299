#include "plasmagen/plasma_rows.h"

#include <gtest/gtest.h>

#include "plasmagen/plasma_pixel.h"
#include "toolkit/random.h"

namespace {

// The row form hoists terms out of the pixel loop; it must agree with the pixel function everywhere.
TEST(PlasmaRows, AgreeWithThePixelFunctionForRandomBanks) {
  toolkit::BuildWaveTables(plasmagen::waveTable);
  toolkit::randomSeed = 12345;
  static plasmagen::PlasmaPlan plan;
  std::vector<uint8_t> rgb(plasmagen::kPlasmaWidth * 3);
  for (int bank = 0; bank < 6; ++bank) {
    plasmagen::paramBank = {};
    for (int i = 0; i <= bank; ++i) toolkit::NewParams(plasmagen::paramBank);
    plasmagen::PreparePlasmaPlan(plan);
    for (int32_t y = 0; y < plasmagen::kPlasmaHeight; y += 7) {
      plasmagen::PlasmaRow(plan, y, rgb.data());
      for (int32_t x = 0; x < plasmagen::kPlasmaWidth; ++x) {
        const auto pixel = plasmagen::PlasmaPixel(x, y);
        ASSERT_EQ(rgb[3 * x], pixel.red) << "bank " << bank << " at " << x << "," << y;
        ASSERT_EQ(rgb[3 * x + 1], pixel.green) << "bank " << bank << " at " << x << "," << y;
        ASSERT_EQ(rgb[3 * x + 2], pixel.blue) << "bank " << bank << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
