/*
 * Holds the vector wave functions to the scalar table lookup, and checks the lane helpers for
 * rounding and for storing pixels on their own. Like the division tests, these are compiled only
 * where PICTUREGEN_SIMD128 is set.
 */
#include "toolkit/fast/simd128_waves.h"

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_SIMD128

#include <cstdint>

#include "toolkit/wavetable.h"

namespace {

using namespace toolkit::simd128;

TEST(Simd128Waves, EveryShapeGivesTheTablesEntryAtEveryPhaseNegativeOnesIncluded) {
  static toolkit::WaveTable table;
  toolkit::BuildWaveTables(table);
  for (int32_t shape = 0; shape < 4; ++shape) {
    const int32_t* entries = toolkit::Shape(table, shape);
    // Covers 4096 phases, two rounds of the 1024 entries on either side of zero. Phase -1 must
    // give entry 1023.
    for (int32_t start = -2048; start < 2048; start += kLanes) {
      const v128_t phase = Add(All(start), wasm_i32x4_make(0, 1, 2, 3));
      int32_t computed[kLanes], looked[kLanes];
      // WaveAt and LookEach are two ways to the same value, and both are compared with Wave, so a
      // failure tells which of them is off.
      Store(computed, WaveAt(shape, entries, phase));
      Store(looked, LookEach(entries, phase));
      for (int lane = 0; lane < kLanes; ++lane) {
        const int32_t expected = toolkit::Wave(table, shape, start + lane);
        ASSERT_EQ(computed[lane], expected) << "shape " << shape << " phase " << start + lane;
        ASSERT_EQ(looked[lane], expected) << "shape " << shape << " phase " << start + lane;
      }
    }
  }
}

// The conversions the waves and the products over 500 take, where they differ: halves, and either side of zero.
TEST(Simd128Lanes, NearestRoundsHalvesToEvenAndTruncatedRoundsTowardZero) {
  // 0.49999997f is the float just below one half. Rounding by adding 0.5 and cutting would make it
  // 1, since the sum rounds up to 1.0f, while the nearest integer is 0.
  const float values[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49999997f, -1023.75f, 1023.5f, -0.0f,
                          4608.9f, -4608.9f};
  const int32_t nearest[] = {0, 2, 2, 0, -2, -2, 0, -1024, 1024, 0, 4609, -4609};
  const int32_t truncated[] = {0, 1, 2, 0, -1, -2, 0, -1023, 1023, 0, 4608, -4608};
  for (int first = 0; first < 12; first += kLanes) {
    int32_t gotNearest[kLanes], gotTruncated[kLanes];
    Store(gotNearest, Nearest(wasm_v128_load(values + first)));
    Store(gotTruncated, Truncated(wasm_v128_load(values + first)));
    for (int lane = 0; lane < kLanes; ++lane) {
      EXPECT_EQ(gotNearest[lane], nearest[first + lane]) << values[first + lane];
      EXPECT_EQ(gotTruncated[lane], truncated[first + lane]) << values[first + lane];
    }
  }
}

// Four pixels' bytes in order, and not one byte past them.
TEST(Simd128Lanes, StoreRgbWritesTwelveBytesInPixelOrder) {
  // Four bytes more than the pixels need, filled with 0xEE to show a write past the twelfth.
  uint8_t rgb[16];
  for (uint8_t& byte : rgb) byte = 0xEE;
  // Lanes larger than a byte keep their low eight bits and are not clamped: 0x101 becomes 0x01,
  // 0x4FF becomes 0xFF and -0xDF becomes 0x21.
  StoreRgb(wasm_i32x4_make(0x101, 0x202, 0x303, 0x4FF), wasm_i32x4_make(0x111, 0x212, 0x313, 0x414),
           wasm_i32x4_make(-0xDF, 0x222, 0x323, 0x424), rgb);
  const uint8_t expected[16] = {0x01, 0x11, 0x21, 0x02, 0x12, 0x22, 0x03, 0x13,
                                0x23, 0xFF, 0x14, 0x24, 0xEE, 0xEE, 0xEE, 0xEE};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rgb[i], expected[i]) << "byte " << i;
}

}  // namespace

#endif
