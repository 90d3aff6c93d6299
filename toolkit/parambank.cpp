/*
 * Redraws each live entry from its old value and a fresh random number, masked and then shifted to
 * centre on zero.
 */
#include "toolkit/parambank.h"

#include "toolkit/random.h"

namespace toolkit {

void NewParams(LandParamBank& bank) {
  for (int i = 0; i < 128; ++i) {
    const int32_t r = Random(1023);
    bank[i] = static_cast<int16_t>(((bank[i] & 1023) ^ r) - 512);
  }
}

void NewParams(SceneParamBank& bank) {
  for (int i = 0; i < 128; ++i) {
    const int32_t r = Random(1023);
    // Saved before the next line overwrites it, so that RevertParams can restore the previous set.
    bank[128 + i] = bank[i];
    bank[i] = (((r ^ (i * 4)) - bank[i]) & 1023) - 512;
  }
}

void NewParams(TileParamBank& bank) {
  for (int i = 0; i < 128; ++i) {
    const int32_t r = Random(255);
    bank[128 + i] = bank[i];
    bank[i] = static_cast<int16_t>((((i ^ r) + bank[i]) & 255) - 128);
  }
}

}  // namespace toolkit
