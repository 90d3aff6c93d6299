#include "scenegen/horizon_profile.h"

#include "scenegen/scene_tables.h"

namespace scenegen {

void BuildHorizonProfile() {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  // The root and sine frequencies are the low three bits of two backup entries.
  const int32_t rootStep = P[139] & 7, sineStep = P[137] & 7;
  for (int32_t x = 0; x < kPictureWidth; ++x) {
    int32_t acc = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t m = x * (5 - k);
      const int32_t A = Wave(2, P[130] + 2 * m - acc);
      const int32_t B = Wave(3, P[129] + rootStep * m);
      const int32_t C = Wave(1, P[128] + 7 * m);
      const int32_t D = Wave(0, sineStep * m + acc - P[127]);
      acc = (D + acc + C + B + A) / 3;
    }
    program.horizonProfile[x] = static_cast<int16_t>((acc + 512) / 32 + 280);
  }
}

}  // namespace scenegen
