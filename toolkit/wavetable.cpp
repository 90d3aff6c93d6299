/*
 * Fills the four shapes of either table; apart from the sine, each shape computes the first half
 * of its phases and mirrors it onto the second, so the values meet where the phase wraps.
 */
#include "toolkit/wavetable.h"

#include <cmath>
#include <numbers>

namespace toolkit {

namespace {

// Nearest integer with ties to even, as the table was first computed.
int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

void BuildWaveTables(WaveTable& table) {
  auto at = [&table](int shape, int phase) -> int32_t& { return table.entry[shape * 1024 + phase]; };
  for (int i = 0; i < 1024; ++i) {
    at(0, i) = Nearest(std::sin(i * std::numbers::pi / 512) * 511);
  }
  for (int i = 0; i < 512; ++i) {
    at(1, i) = 2 * i - 512;
    at(1, 1023 - i) = 2 * i - 512;
  }
  for (int i = 0; i < 512; ++i) {
    at(2, i) = (i * i) / 256 - 512;
    at(2, 1023 - i) = at(2, i);
  }
  for (int i = 0; i < 512; ++i) {
    // The shift scales the root to 0..1023 before centring: i = 128 gives 512 - 512 = 0, and i =
    // 511 gives 511.
    at(3, i) = Nearest(std::sqrt(static_cast<double>(i << 11))) - 512;
    at(3, 1023 - i) = at(3, i);
  }
}

void BuildWaveTables(TileWaveTable& table) {
  auto at = [&table](int shape, int phase) -> int16_t& { return table.entry[shape * 256 + phase]; };
  for (int i = 0; i < 256; ++i) {
    at(0, i) = static_cast<int16_t>(Nearest(std::sin(i * std::numbers::pi / 128) * 127));
  }
  for (int i = 0; i < 128; ++i) {
    at(1, i) = static_cast<int16_t>(2 * i - 128);
    at(1, 255 - i) = at(1, i);
  }
  for (int i = 0; i < 128; ++i) {
    // The second byte of the 16-bit value 2i², as the original 16-bit arithmetic took it.
    const int h = ((2 * i * i) >> 8) & 0xFF;
    at(2, i) = static_cast<int16_t>(h - 128);
    at(2, 255 - i) = at(2, i);
  }
  for (int i = 0; i < 128; ++i) {
    const int h = ((2 * i * i) >> 8) & 0xFF;
    // Reads the sine through h, so shape 0 must be filled first. h stays within 0..126, where the
    // sine is not negative, so the results run from -128 to -1.
    at(3, i) = static_cast<int16_t>(at(0, h) - 128);
    at(3, 255 - i) = at(3, i);
  }
}

}  // namespace toolkit
