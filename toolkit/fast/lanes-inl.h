// What the vector forms of every program share, written once over Highway for every target: signed 32-bit
// lanes, one a column or a sample; division by a constant that truncates toward zero as C++'s "/" does; the
// products over 500 in single precision; the wave table's shapes worked out; pixels stored as bytes. Included
// once for each target from a file that foreach_target.h compiles for all of them (the guard toggles, as
// Highway's per-target headers do).

#if defined(TOOLKIT_FAST_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TOOLKIT_FAST_LANES_INL_H_
#undef TOOLKIT_FAST_LANES_INL_H_
#else
#define TOOLKIT_FAST_LANES_INL_H_
#endif

#include <cstdint>
#include <cstring>

#include <hwy/highway.h>

#include "toolkit/fast/lane_bounds.h"

// One lane a step is no vector: there every program runs its portable form, and nothing here is needed.
#if HWY_TARGET != HWY_SCALAR

HWY_BEFORE_NAMESPACE();
namespace toolkit::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using lanes::BoundsOfEightOctaves;
using lanes::DivisionMagic;
using lanes::kFactorLimit;
using lanes::kWaveLimit;
using lanes::MagicFor;
using lanes::OctaveBounds;

// The lanes of a step: as many 32-bit lanes as the target's vectors hold, up to 16 (64 bytes), so that a row of
// 640 is always a whole number of steps.
using Lanes32 = hn::CappedTag<int32_t, 16>;
using Floats = hn::Rebind<float, Lanes32>;
using Vec32 = hn::Vec<Lanes32>;
using VecFloat = hn::Vec<Floats>;

// The value in every lane.
HWY_INLINE Vec32 All(int32_t value) { return hn::Set(Lanes32(), value); }

HWY_INLINE Vec32 Add(Vec32 a, Vec32 b) { return hn::Add(a, b); }
HWY_INLINE Vec32 Sub(Vec32 a, Vec32 b) { return hn::Sub(a, b); }

// The low 32 bits of each lane's product.
HWY_INLINE Vec32 Times(Vec32 a, Vec32 b) { return hn::Mul(a, b); }

// Neighbouring values, one a lane.
HWY_INLINE Vec32 Load(const int32_t* values) { return hn::LoadU(Lanes32(), values); }

// Look-ups in a shape of kPhases entries, a power of two; the phases are masked on their low bits, so negative
// phases wrap as in the plain look-up.
template <int kPhases = 1024>
HWY_INLINE Vec32 Look(const int32_t* shape, Vec32 phase) {
  static_assert((kPhases & (kPhases - 1)) == 0);
  return hn::GatherIndex(Lanes32(), shape, hn::And(phase, All(kPhases - 1)));
}

// The 16-bit reduction in every lane: the value modulo 65536, read as signed.
HWY_INLINE Vec32 Wrap16(Vec32 a) { return hn::ShiftRight<16>(hn::ShiftLeft<16>(a)); }

// 0, 1, 2, ... along the lanes.
HWY_INLINE Vec32 LaneIndex() { return hn::Iota(Lanes32(), 0); }

// 1 where the lane is negative, else 0: what a quotient rounded down needs to round toward zero.
HWY_INLINE Vec32 SignBit(Vec32 n) {
  const hn::RebindToUnsigned<Lanes32> du;
  return hn::BitCast(Lanes32(), hn::ShiftRight<31>(hn::BitCast(du, n)));
}

// The high 32 bits of each lane's signed 64-bit product with the multiplier.
HWY_INLINE Vec32 MultiplyHigh(Vec32 n, int32_t multiplier) {
#if HWY_TARGET == HWY_WASM
  // Highway 1.0.3's even-lane product is wrong here (the byte-equality tests found it): WebAssembly's own
  // widening products of the low and high lanes, and their high halves.
  const v128_t m = wasm_i32x4_splat(multiplier);
  const v128_t low = wasm_i64x2_extmul_low_i32x4(n.raw, m), high = wasm_i64x2_extmul_high_i32x4(n.raw, m);
  return Vec32{wasm_i32x4_shuffle(low, high, 1, 3, 5, 7)};
#else
  const Lanes32 d;
  const Vec32 m = All(multiplier);
  // The even lanes' products, then the odd lanes' moved onto the even lanes: each 64-bit product's high half is
  // its odd 32-bit lane.
  const Vec32 even = hn::BitCast(d, hn::MulEven(n, m));
  const Vec32 odd = hn::BitCast(d, hn::MulEven(hn::Shuffle2301(n), m));
  return hn::OddEven(odd, hn::Shuffle2301(even));
#endif
}

// n / kDivisor in every lane, for a divisor of 2 or more.
template <int32_t kDivisor>
HWY_INLINE Vec32 Divide(Vec32 n) {
  static_assert(kDivisor >= 2);
  if constexpr ((kDivisor & (kDivisor - 1)) == 0) {
    constexpr int shift = __builtin_ctz(static_cast<unsigned>(kDivisor));
    // divisor - 1 where n < 0, so that the shift rounds toward zero
    const Vec32 bias = hn::BitCast(Lanes32(), hn::ShiftRight<32 - shift>(hn::BitCast(hn::RebindToUnsigned<Lanes32>(),
                                                                                    hn::ShiftRight<31>(n))));
    return hn::ShiftRight<shift>(Add(n, bias));
  } else {
    constexpr DivisionMagic magic = MagicFor(kDivisor);
    Vec32 q = MultiplyHigh(n, magic.multiplier);
    if constexpr (magic.multiplier < 0) q = Add(q, n);
    if constexpr (magic.shift > 0) q = hn::ShiftRight<magic.shift>(q);
    return Add(q, SignBit(n));
  }
}

// n / kDivisor in every lane, for dividends that fit 16 bits (-32768..32767) and a divisor of 3 or more: one
// 16-bit multiply-high of each half of the lane by the magic number, where the high half, 0 or -1, turns into
// the sign of the low half's quotient. Fewer steps than Divide, and a shorter wait for the result.
template <int32_t kDivisor>
HWY_INLINE Vec32 DivideShort(Vec32 n) {
  constexpr DivisionMagic magic = MagicFor(kDivisor, 16);
  static_assert(kDivisor >= 3 && magic.multiplier < 0x8000, "a multiplier that needs the dividend added back");
  const hn::Repartition<int16_t, Lanes32> d16;
  Vec32 q = hn::BitCast(Lanes32(), hn::MulHigh(hn::BitCast(d16, n), hn::Set(d16, static_cast<int16_t>(magic.multiplier))));
  if constexpr (magic.shift > 0) q = hn::ShiftRight<magic.shift>(q);
  return Add(q, SignBit(n));
}

// The x86 targets by vector width, for the few steps they take with their own instructions.
#undef PICTUREGEN_X86_WIDTH
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define PICTUREGEN_X86_WIDTH 512
#elif HWY_TARGET == HWY_AVX2
#define PICTUREGEN_X86_WIDTH 256
#elif HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3
#define PICTUREGEN_X86_WIDTH 128
#else
#define PICTUREGEN_X86_WIDTH 0
#endif

// Each lane's float as an integer, truncated toward zero or the nearest (ties to even), for values well within
// 32 bits: on x86 the conversion alone, without the guard against overflow Highway adds, which they never need.
HWY_INLINE Vec32 Truncated(VecFloat v) {
#if PICTUREGEN_X86_WIDTH == 512
  return Vec32{_mm512_cvttps_epi32(v.raw)};
#elif PICTUREGEN_X86_WIDTH == 256
  return Vec32{_mm256_cvttps_epi32(v.raw)};
#elif PICTUREGEN_X86_WIDTH == 128
  return Vec32{_mm_cvttps_epi32(v.raw)};
#else
  return hn::ConvertTo(Lanes32(), v);
#endif
}
HWY_INLINE Vec32 Nearest(VecFloat v) {
#if PICTUREGEN_X86_WIDTH == 512
  return Vec32{_mm512_cvtps_epi32(v.raw)};
#elif PICTUREGEN_X86_WIDTH == 256
  return Vec32{_mm256_cvtps_epi32(v.raw)};
#elif PICTUREGEN_X86_WIDTH == 128
  return Vec32{_mm_cvtps_epi32(v.raw)};
#else
  return hn::NearestInt(v);
#endif
}

// value negated where sign is negative, zero where sign is zero, else value: one instruction on x86 up to AVX2,
// which AVX-512 has not got.
HWY_INLINE Vec32 SignOf(Vec32 value, Vec32 sign) {
#if PICTUREGEN_X86_WIDTH == 256
  return Vec32{_mm256_sign_epi32(value.raw, sign.raw)};
#elif PICTUREGEN_X86_WIDTH == 128
  return Vec32{_mm_sign_epi32(value.raw, sign.raw)};
#else
  // (value ^ s) - s with s all ones where negative.
  const Vec32 s = hn::ShiftRight<31>(sign);
  return hn::IfThenZeroElse(hn::Eq(sign, hn::Zero(Lanes32())), Sub(hn::Xor(value, s), s));
#endif
}

// wave / 500 in single precision, as WaveProductOver500 takes it.
HWY_INLINE VecFloat WaveOver500(Vec32 wave) {
  const Floats df;
  return hn::Mul(hn::ConvertTo(df, wave), hn::Set(df, 1.0f / 500));
}

// (wave x factor) / 500 in every lane, truncated toward zero as C++ does, from WaveOver500(wave) and the factor
// in single precision: one multiply and one truncation, a shorter wait than the integer product and division.
// Exact for every wave value and factor within kWaveLimit and kFactorLimit (the tests check each pair).
HWY_INLINE Vec32 WaveProductOver500(VecFloat waveOver500, VecFloat factor) {
  return Truncated(hn::Mul(waveOver500, factor));
}

// The triangle, the parabola and the root rise over phases 0..511 and fall back symmetrically: each is a
// function of the phase folded onto 0..511.
HWY_INLINE Vec32 Folded(Vec32 phase) {
  const Vec32 masked = hn::And(phase, All(1023));
  return hn::Min(masked, hn::Xor(masked, All(1023)));
}

// i x i for lanes below 2^15: on x86 one 16-bit multiply-add, as each lane's high half is zero, a shorter wait
// than the 32-bit multiply.
HWY_INLINE Vec32 SquareOfShort(Vec32 i) {
#if PICTUREGEN_X86_WIDTH != 0
  const hn::Repartition<int16_t, Lanes32> d16;
  Vec32 unused = hn::Zero(Lanes32());
  return hn::ReorderWidenMulAccumulate(Lanes32(), hn::BitCast(d16, i), hn::BitCast(d16, i), hn::Zero(Lanes32()),
                                       unused);
#else
  return hn::Mul(i, i);
#endif
}

// The sine shape at the lanes' phases, worked out with no table: its quarter waves are one cosine, an even
// polynomial of degree 6 in the distance d from the peak, fitted by least squares. It is out by up to 0.007
// between the phases, but at each of the 257 phases it takes it rounds to the table's entry (the tests check
// every phase); the second half is the first negated. Multiplies and adds apart, never fused, as the fit was
// made so.
HWY_INLINE Vec32 SineAt(Vec32 phase) {
  const Floats df;
  const VecFloat d = hn::ConvertTo(df, Sub(hn::And(phase, All(511)), All(256)));
  const VecFloat d2 = hn::Mul(d, d);
  VecFloat peak = hn::Set(df, -3.466290568378966e-14f);
  for (const float coefficient : {3.00470652803142e-08f, -0.009617527946829796f, 510.99371337890625f}) {
    peak = hn::Add(hn::Mul(peak, d2), hn::Set(df, coefficient));
  }
  // Phase bit 9 moved to the sign: negative over the second half. Where the phase's ten bits are all zero the
  // wave is zero.
  return SignOf(Nearest(peak), hn::ShiftLeft<22>(phase));
}

// Look-ups of phases already masked to the shape's length, whatever it is. On AVX2 the phases leave the vector
// two at a time and the entries come back one by one: both the gather instruction and taking the phases out
// one at a time ran slower on the processors we measured. Elsewhere Highway's gather.
HWY_INLINE Vec32 LookEachMasked(const int32_t* shape, Vec32 masked) {
#if HWY_TARGET == HWY_AVX2
  const __m128i low = _mm256_castsi256_si128(masked.raw), high = _mm256_extracti128_si256(masked.raw, 1);
  const auto p01 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
  const auto p23 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
  const auto p45 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
  const auto p67 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
  auto first = [](uint64_t pair) { return static_cast<uint32_t>(pair); };
  return Vec32{_mm256_setr_epi32(shape[first(p01)], shape[p01 >> 32], shape[first(p23)], shape[p23 >> 32],
                                 shape[first(p45)], shape[p45 >> 32], shape[first(p67)], shape[p67 >> 32])};
#else
  return hn::GatherIndex(Lanes32(), shape, masked);
#endif
}

// Look-ups in the 1024-phase table's shapes, each phase masked to its low ten bits.
HWY_INLINE Vec32 LookEach(const int32_t* shape, Vec32 phase) { return LookEachMasked(shape, hn::And(phase, All(1023))); }

// The wave of table shape `shape` (0 sine, 1 triangle, 2 parabola, 3 root; `entries` its 1024 entries) at the
// lanes' phases, as the table gives it: the sine looked up, the others worked out, which costs fewer steps than
// the loads.
HWY_INLINE Vec32 WaveAt(int32_t shape, const int32_t* entries, Vec32 phase) {
  switch (shape) {
    case 1:  // 2 i - 512
      return Sub(hn::ShiftLeft<1>(Folded(phase)), All(512));
    case 2:  // i² / 256 - 512; i is below 512
      return Sub(hn::ShiftRight<8>(SquareOfShort(Folded(phase))), All(512));
    case 3: {  // the nearest integer to the root of 2048 i, less 512: a root in single precision is never near
               // enough a half to round to the other side
      const Vec32 radicand = hn::ShiftLeft<11>(Folded(phase));
      return Sub(Nearest(hn::Sqrt(hn::ConvertTo(Floats(), radicand))), All(512));
    }
    default:
      return LookEach(entries, phase);
  }
}

// The wave of any table shape at the lanes' phases, worked out with no table.
HWY_INLINE Vec32 WaveOf(int32_t shape, Vec32 phase) {
  return shape == 0 ? SineAt(phase) : WaveAt(shape, nullptr, phase);  // WaveAt reads its table for the sine only
}

#if !HWY_HAVE_SCALABLE
// Four neighbouring 32-bit words of each lane's own row, `rows[lane] + at` (elements of any size), turned from
// rows into words: words[w] holds every lane's word w. One 16-byte load a lane, the lanes k, k + 4, k + 8, ...
// in the 128-bit blocks of one vector, turned within each block. Only for targets of a fixed vector length.
template <class D, class Element>
HWY_INLINE hn::Vec<D> RowsInBlocks(D d, const Element* const* rows, int k, int at) {
  if constexpr (hn::MaxLanes(d) == 4) {
    return hn::LoadU(d, reinterpret_cast<const int32_t*>(rows[k] + at));
  } else {
    const hn::Half<D> half;
    return hn::Combine(d, RowsInBlocks(half, rows + hn::MaxLanes(half), k, at), RowsInBlocks(half, rows, k, at));
  }
}
template <class Element>
HWY_INLINE void FourWordsTransposed(const Element* const* rows, int at, Vec32 (&words)[4]) {
  const Lanes32 d;
  const hn::Repartition<uint64_t, Lanes32> d64;
  const Vec32 r0 = RowsInBlocks(d, rows, 0, at), r1 = RowsInBlocks(d, rows, 1, at);
  const Vec32 r2 = RowsInBlocks(d, rows, 2, at), r3 = RowsInBlocks(d, rows, 3, at);
  const auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, r0, r1));
  const auto t1 = hn::BitCast(d64, hn::InterleaveLower(d, r2, r3));
  const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(d, r0, r1));
  const auto t3 = hn::BitCast(d64, hn::InterleaveUpper(d, r2, r3));
  words[0] = hn::BitCast(d, hn::InterleaveLower(d64, t0, t1));
  words[1] = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t1));
  words[2] = hn::BitCast(d, hn::InterleaveLower(d64, t2, t3));
  words[3] = hn::BitCast(d, hn::InterleaveUpper(d64, t2, t3));
}
#endif

// The lanes' pixels, whose red, green and blue are each 0..255, stored as R, G, B, R, G, B, ...
HWY_INLINE void StoreRgb(Vec32 red, Vec32 green, Vec32 blue, uint8_t* rgb) {
#if HWY_TARGET == HWY_AVX2
  // The three bytes of each pixel side by side in its lane, packed within each half into its first twelve
  // bytes, stored twelve at a time: fewer steps than narrowing each colour and interleaving them.
  const __m256i pixels = _mm256_or_si256(red.raw, _mm256_or_si256(_mm256_slli_epi32(green.raw, 8),
                                                                   _mm256_slli_epi32(blue.raw, 16)));
  const __m256i packed = _mm256_shuffle_epi8(
      pixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                               0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  const __m128i first = _mm256_castsi256_si128(packed), second = _mm256_extracti128_si256(packed, 1);
  const int32_t firstTail = _mm_extract_epi32(first, 2), secondTail = _mm_extract_epi32(second, 2);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb), first);
  std::memcpy(rgb + 8, &firstTail, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 12), second);
  std::memcpy(rgb + 20, &secondTail, 4);
#else
  const hn::Rebind<uint8_t, Lanes32> d8;
  hn::StoreInterleaved3(hn::DemoteTo(d8, red), hn::DemoteTo(d8, green), hn::DemoteTo(d8, blue), d8, rgb);
#endif
}

}  // namespace toolkit::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
#endif
