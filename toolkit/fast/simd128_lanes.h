#pragma once
// What the WebAssembly SIMD forms of the programs share: four signed 32-bit lanes, one a column or a sample.
// Built only into a module compiled with 128-bit SIMD.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_SIMD128

#include <wasm_simd128.h>

#include <cstdint>
#include <cstring>

#define PICTUREGEN_SIMD128_INLINE inline __attribute__((always_inline))

namespace toolkit::simd128 {

inline constexpr int kLanes = 4;

// The value in every lane.
PICTUREGEN_SIMD128_INLINE v128_t All(int32_t value) { return wasm_i32x4_splat(value); }

PICTUREGEN_SIMD128_INLINE v128_t Add(v128_t a, v128_t b) { return wasm_i32x4_add(a, b); }
PICTUREGEN_SIMD128_INLINE v128_t Sub(v128_t a, v128_t b) { return wasm_i32x4_sub(a, b); }
// The low 32 bits of each lane's product.
PICTUREGEN_SIMD128_INLINE v128_t Times(v128_t a, v128_t b) { return wasm_i32x4_mul(a, b); }

// Four neighbouring values.
PICTUREGEN_SIMD128_INLINE v128_t Load(const int32_t* values) { return wasm_v128_load(values); }
PICTUREGEN_SIMD128_INLINE v128_t Load(const float* values) { return wasm_v128_load(values); }
PICTUREGEN_SIMD128_INLINE void Store(int32_t* values, v128_t lanes) { wasm_v128_store(values, lanes); }

// Four look-ups in a shape of kPhases entries, a power of two; the phases are masked on their low bits, so
// negative phases wrap as in the plain look-up.
template <int kPhases = 1024>
PICTUREGEN_SIMD128_INLINE v128_t Look(const int32_t* shape, v128_t phase) {
  static_assert((kPhases & (kPhases - 1)) == 0);
  const v128_t masked = wasm_v128_and(phase, All(kPhases - 1));
  v128_t entries = wasm_v128_load32_zero(shape + wasm_u32x4_extract_lane(masked, 0));
  entries = wasm_v128_load32_lane(shape + wasm_u32x4_extract_lane(masked, 1), entries, 1);
  entries = wasm_v128_load32_lane(shape + wasm_u32x4_extract_lane(masked, 2), entries, 2);
  return wasm_v128_load32_lane(shape + wasm_u32x4_extract_lane(masked, 3), entries, 3);
}

// Every lane's float, an integer within kExactBelow either side of zero, as that integer: added to 1.5 x 2^23,
// it lands where floats are one apart, so its bits less those of 1.5 x 2^23 are the integer. Two steps, where
// the conversion instruction takes a guard against overflow as well in the browsers' code.
inline constexpr float kExactBelow = 1 << 22;
PICTUREGEN_SIMD128_INLINE v128_t IntegerOf(v128_t whole) {
  return wasm_i32x4_sub(wasm_f32x4_add(whole, wasm_f32x4_splat(12582912.0f)), All(0x4B400000));
}

// Each lane's nearest integer, ties to even as the AVX2 conversion rounds: the addition of IntegerOf rounds so
// itself. For values within kExactBelow either side of zero.
PICTUREGEN_SIMD128_INLINE v128_t Nearest(v128_t value) { return IntegerOf(value); }

// Each lane truncated toward zero, as the AVX2 truncating conversion; for values within kExactBelow either side
// of zero.
PICTUREGEN_SIMD128_INLINE v128_t Truncated(v128_t value) { return IntegerOf(wasm_f32x4_trunc(value)); }

// Four pixels whose red, green and blue are the low bytes of three vectors' lanes, stored as 12 bytes R, G, B,
// R, G, B, ...
PICTUREGEN_SIMD128_INLINE void StoreRgb(v128_t red, v128_t green, v128_t blue, uint8_t* rgb) {
  // Red and green's low bytes side by side, then blue's slotted in after each pair.
  const v128_t redGreen = wasm_i8x16_shuffle(red, green, 0, 16, 4, 20, 8, 24, 12, 28, 0, 0, 0, 0, 0, 0, 0, 0);
  const v128_t packed =
      wasm_i8x16_shuffle(redGreen, blue, 0, 1, 16, 2, 3, 20, 4, 5, 24, 6, 7, 28, 0, 0, 0, 0);
  wasm_v128_store64_lane(rgb, packed, 0);
  wasm_v128_store32_lane(rgb + 8, packed, 2);
}

}  // namespace toolkit::simd128

#endif
