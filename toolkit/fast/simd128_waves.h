#pragma once
// The 1024-phase wave table's shapes for four WebAssembly SIMD lanes at once: the sine looked up, the triangle,
// the parabola and the root worked out as the AVX2 forms work them out (toolkit/fast/avx2_waves.h), to the same
// values. (The AVX2 forms' polynomial for the sine ran slower in the browsers than four look-ups.) Built only
// into a module compiled with 128-bit SIMD.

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

// The roots rounded below, up to 1024, lie well within Nearest's range.
static_assert(1024 < kExactBelow);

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

}  // namespace toolkit::simd128

#endif
