#pragma once
// The 1024-phase wave table's shapes for four WebAssembly SIMD lanes at once, worked out as the AVX2 forms work
// them out (toolkit/fast/avx2_waves.h), to the same values. Built only into a module compiled with 128-bit SIMD.

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_SIMD128

#include <wasm_simd128.h>

#include <cstdint>

#include "toolkit/fast/simd128_lanes.h"

namespace toolkit::simd128 {

// Four look-ups, each phase masked to its low ten bits.
PICTUREGEN_SIMD128_INLINE v128_t LookEach(const int32_t* shape, v128_t phase) { return Look<1024>(shape, phase); }

// The triangle, the parabola and the root rise over phases 0..511 and fall back symmetrically: each is a
// function of the phase folded onto 0..511.
PICTUREGEN_SIMD128_INLINE v128_t Folded(v128_t phase) {
  const v128_t masked = wasm_v128_and(phase, All(1023));
  return wasm_i32x4_min(masked, wasm_v128_xor(masked, All(1023)));
}

// Each lane's nearest integer, ties to even as the AVX2 conversion rounds, for values well within 32 bits.
PICTUREGEN_SIMD128_INLINE v128_t Nearest(v128_t value) {
  return wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest(value));
}

// The wave of table shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root; `entries` its 1024 entries) at four
// phases, as the table gives it.
PICTUREGEN_SIMD128_INLINE v128_t WaveAt(int32_t shape, const int32_t* entries, v128_t phase) {
  switch (shape) {
    case 1:  // 2 i - 512
      return Sub(wasm_i32x4_shl(Folded(phase), 1), All(512));
    case 2: {  // i² / 256 - 512; i is below 512, so its square fits
      const v128_t i = Folded(phase);
      return Sub(wasm_u32x4_shr(Times(i, i), 8), All(512));
    }
    case 3: {  // the nearest integer to the root of 2048 i, less 512: a root in single precision is never near
               // enough a half to round to the other side
      const v128_t radicand = wasm_i32x4_shl(Folded(phase), 11);
      return Sub(Nearest(wasm_f32x4_sqrt(wasm_f32x4_convert_i32x4(radicand))), All(512));
    }
    default:
      return LookEach(entries, phase);
  }
}

// The sine shape at four phases, worked out with no table: the AVX2 form's polynomial (SineAt in
// toolkit/fast/avx2_waves.h), in the same single-precision steps, rounds to the table's entry at every phase.
PICTUREGEN_SIMD128_INLINE v128_t SineAt(v128_t phase) {
  const v128_t d = wasm_f32x4_convert_i32x4(Sub(wasm_v128_and(phase, All(511)), All(256)));
  const v128_t d2 = wasm_f32x4_mul(d, d);
  v128_t peak = wasm_f32x4_splat(-3.466290568378966e-14f);
  for (const float coefficient : {3.00470652803142e-08f, -0.009617527946829796f, 510.99371337890625f}) {
    peak = wasm_f32x4_add(wasm_f32x4_mul(peak, d2), wasm_f32x4_splat(coefficient));
  }
  // Negated over the second half (phase bit 9), and zero where the phase's ten bits are all zero.
  const v128_t rounded = Nearest(peak);
  const v128_t sign = wasm_i32x4_shl(phase, 22);
  const v128_t negative = wasm_i32x4_shr(sign, 31);
  const v128_t signed_ = Sub(wasm_v128_xor(rounded, negative), negative);
  return wasm_v128_andnot(signed_, wasm_i32x4_eq(sign, All(0)));
}

// The wave of any table shape (0 sine, 1 triangle, 2 parabola, 3 root) at four phases, worked out with no table.
PICTUREGEN_SIMD128_INLINE v128_t WaveOf(int32_t shape, v128_t phase) {
  return shape == 0 ? SineAt(phase) : WaveAt(shape, nullptr, phase);  // WaveAt reads its table for the sine only
}

}  // namespace toolkit::simd128

#endif
