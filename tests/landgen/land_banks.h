#pragma once
// The banks the landscape's row forms are held to the design's functions with.

#include <cstdint>

#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "toolkit/random.h"

namespace {

// Drawn banks keep the water field below 500, so they never reflect. In this one the first six octaves have
// no remainders and build the field up as far as they can, and the seventh varies it along both coordinates,
// so that about a third of the water reflects: sky, discs and ridges.
constexpr int16_t kBrightWaterBank[128] = {
    -168, 344, 448, -194, -508, -424, 272, 248, 336, -149, -68, 67, -86, -316, 307, 275,
    -23, -448, -327, -136, -63, -511, 112, 501, -69, -427, -217, 504, 14, 424, -5, -44,
    -324, 117, 196, -368, -29, -227, -20, -387, 246, -54, -234, -347, 482, -444, 0, 198,
    0, 321, -23, -350, 276, -428, -113, -256, -289, -221, 268, -422, 350, 370, 15, -410,
    -316, 300, 340, 435, -230, 273, -86, 425, -404, -193, -349, -436, 272, -205, -289, -251,
    244, 84, -364, 25, 177, 68, 260, -436, -24, -486, -301, -197, 124, 45, -224, 308,
    236, -268, 349, 43, -222, 54, 96, -21, -337, -69, 222, 480, 477, 128, -114, -466,
    182, 379, -98, -432, 28, -219, 334, -53, 128, -84, 70, -221, 174, 261, -175, 331,
};

constexpr int kBanks = 6;

// Banks 0..3: n + 1 rounds of NewParams from zero; bank 4: the extremes of every entry, the largest remainders
// of both signs; bank 5: the bright water.
void FillBank(int n) {
  landgen::Program().paramBank = {};
  toolkit::State().randomSeed = 2718 + n;
  for (int i = 0; i <= n; ++i) toolkit::NewParams(landgen::Program().paramBank);
  for (int i = 0; i < 128; ++i) {
    if (n == 4) landgen::Program().paramBank[i] = static_cast<int16_t>(i % 3 ? 511 : -512);
    if (n == 5) landgen::Program().paramBank[i] = kBrightWaterBank[i];
  }
  landgen::ComputeRidges();
}

}  // namespace
