#pragma once
// Signed 32-bit division by a constant for four WebAssembly SIMD lanes at once, truncating toward zero exactly
// as C++'s "/" does, and the products over 500 in single precision, as the AVX2 forms take them
// (toolkit/fast/avx2_divide.h) within the same bounds (toolkit/fast/lane_bounds.h). Built only into a module
// compiled with 128-bit SIMD.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_SIMD128

#include <wasm_simd128.h>

#include <cstdint>

#include "toolkit/fast/lane_bounds.h"
#include "toolkit/fast/simd128_lanes.h"

namespace toolkit::simd128 {

using lanes::BoundsOfEightOctaves;
using lanes::kFactorLimit;
using lanes::kWaveLimit;
using lanes::MagicFor;
using lanes::OctaveBounds;

// n / kDivisor in every lane, for a divisor of 2 or more.
template <int32_t kDivisor>
PICTUREGEN_SIMD128_INLINE v128_t Divide(v128_t n) {
  static_assert(kDivisor >= 2);
  if constexpr ((kDivisor & (kDivisor - 1)) == 0) {
    constexpr int shift = __builtin_ctz(static_cast<unsigned>(kDivisor));
    const v128_t bias = wasm_u32x4_shr(wasm_i32x4_shr(n, 31), 32 - shift);  // divisor - 1 where n < 0
    return wasm_i32x4_shr(Add(n, bias), shift);
  } else {
    constexpr lanes::DivisionMagic magic = MagicFor(kDivisor);
    // The high halves of the signed 64-bit products, two lanes at a time.
    const v128_t low = wasm_i64x2_extmul_low_i32x4(n, All(magic.multiplier));
    const v128_t high = wasm_i64x2_extmul_high_i32x4(n, All(magic.multiplier));
    v128_t q = wasm_i32x4_shuffle(low, high, 1, 3, 5, 7);
    if constexpr (magic.multiplier < 0) q = Add(q, n);
    if constexpr (magic.shift > 0) q = wasm_i32x4_shr(q, magic.shift);
    return Add(q, wasm_u32x4_shr(n, 31));  // one up where n < 0: toward zero
  }
}

// n / kDivisor in every lane, for dividends that fit 16 bits (-32768..32767) and a divisor of 3 or more: the
// 32-bit product with the 16-bit magic number cannot overflow, and its high half is the AVX2 form's 16-bit
// multiply-high.
template <int32_t kDivisor>
PICTUREGEN_SIMD128_INLINE v128_t DivideShort(v128_t n) {
  constexpr lanes::DivisionMagic magic = MagicFor(kDivisor, 16);
  static_assert(kDivisor >= 3 && magic.multiplier < 0x8000, "a multiplier that needs the dividend added back");
  const v128_t q = wasm_i32x4_shr(Times(n, All(magic.multiplier)), 16 + magic.shift);
  return Add(q, wasm_u32x4_shr(n, 31));
}

// wave / 500 in single precision, as WaveProductOver500 takes it.
PICTUREGEN_SIMD128_INLINE v128_t WaveOver500(v128_t wave) {
  return wasm_f32x4_mul(wasm_f32x4_convert_i32x4(wave), wasm_f32x4_splat(1.0f / 500));
}

// (wave x factor) / 500 in every lane, truncated toward zero as C++ does, from WaveOver500(wave) and the factor
// in single precision. Exact for every wave value and factor within kWaveLimit and kFactorLimit.
PICTUREGEN_SIMD128_INLINE v128_t WaveProductOver500(v128_t waveOver500, v128_t factor) {
  static_assert(kWaveLimit * kFactorLimit / 500 + 1 < kExactBelow);
  return Truncated(wasm_f32x4_mul(waveOver500, factor));
}

}  // namespace toolkit::simd128

#endif
