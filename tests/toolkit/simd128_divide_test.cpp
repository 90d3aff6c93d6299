/*
 * Compares the vector divisions by constants with C++ integer division, lane by lane. DivideAll
 * runs a list of dividends through the general or the short form, and the helpers above the tests
 * choose the dividends and check the quotients. The products over 500 are tested apart, since they
 * take two steps. Without PICTUREGEN_SIMD128 the tests are not compiled.
 */
#include "toolkit/fast/simd128_divide.h"

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_SIMD128

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace toolkit::simd128;

enum class Form { kAny, kShort };

// The divisor is a template argument because the division is built for a constant. Only whole
// groups of kLanes are divided: leftover dividends would keep the quotient 0 from resize, so
// callers pass a multiple of kLanes.
template <int32_t kDivisor, Form kForm = Form::kAny>
void DivideAll(const std::vector<int32_t>& dividends, std::vector<int32_t>& quotients) {
  quotients.resize(dividends.size());
  for (std::size_t i = 0; i + kLanes <= dividends.size(); i += kLanes) {
    const v128_t n = Load(dividends.data() + i);
    if constexpr (kForm == Form::kShort) {
      Store(quotients.data() + i, DivideShort<kDivisor>(n));
    } else {
      Store(quotients.data() + i, Divide<kDivisor>(n));
    }
  }
}

// The dividends where truncation goes wrong first: around zero, around multiples of the divisor, the extremes.
std::vector<int32_t> Dividends(int32_t divisor) {
  // Divisor 641 gives 3857 values around zero and 16 extremes, and random ones fill the list up to
  // 4096. The filling also makes the length a multiple of kLanes.
  std::vector<int32_t> values;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  for (int32_t n = -3 * divisor - 5; n <= 3 * divisor + 5; ++n) values.push_back(n);
  for (int32_t k = 0; k < 8; ++k) {
    values.push_back(kMin + k);
    values.push_back(kMax - k);
  }
  // Seeded with the divisor, so a failure comes back on the next run.
  std::mt19937 random(divisor);
  while (values.size() % kLanes != 0 || values.size() < 4096) values.push_back(static_cast<int32_t>(random()));
  return values;
}

template <int32_t kDivisor>
void ExpectTruncatingDivision() {
  const std::vector<int32_t> dividends = Dividends(kDivisor);
  std::vector<int32_t> quotients;
  DivideAll<kDivisor>(dividends, quotients);
  for (std::size_t i = 0; i < dividends.size(); ++i) {
    // C++ cuts toward zero: -7 / 2 is -3, where a plain arithmetic shift would give -4.
    ASSERT_EQ(quotients[i], dividends[i] / kDivisor) << dividends[i] << " / " << kDivisor;
  }
}

TEST(Simd128Divide, TruncatesTowardZeroLikeCppForEveryKindOfDivisor) {
  ExpectTruncatingDivision<2>();    // a power of two
  ExpectTruncatingDivision<4>();
  ExpectTruncatingDivision<3>();    // magic multiplier, no shift
  ExpectTruncatingDivision<500>();  // magic multiplier and shift
  ExpectTruncatingDivision<7>();    // a multiplier that needs the dividend added back
  ExpectTruncatingDivision<641>();
}

// The short form over every dividend it takes.
template <int32_t kDivisor>
void ExpectShortDivisionOverItsRange() {
  std::vector<int32_t> dividends;
  // All 65536 values of a signed 16-bit number, which is a multiple of the lane count.
  for (int32_t n = -32768; n <= 32767; ++n) dividends.push_back(n);
  std::vector<int32_t> quotients;
  DivideAll<kDivisor, Form::kShort>(dividends, quotients);
  for (std::size_t i = 0; i < dividends.size(); ++i) {
    ASSERT_EQ(quotients[i], dividends[i] / kDivisor) << dividends[i] << " / " << kDivisor;
  }
}

TEST(Simd128Divide, ShortFormTruncatesLikeCppOverItsWholeRange) {
  ExpectShortDivisionOverItsRange<3>();
  ExpectShortDivisionOverItsRange<7>();  // a magic number with a shift
}

TEST(Simd128Divide, WaveProductsOver500TruncateLikeCppForEveryWaveAndFactor) {
  for (int32_t wave0 = -kWaveLimit; wave0 <= kWaveLimit; wave0 += kLanes) {
    // Depends on the waves alone, so it is computed once and reused for each factor. The last
    // group may run a few waves past the limit, and those are checked too.
    const v128_t waveOver500 = WaveOver500(Add(All(wave0), wasm_i32x4_make(0, 1, 2, 3)));
    for (int32_t factor = -kFactorLimit; factor <= kFactorLimit; ++factor) {
      int32_t products[kLanes];
      Store(products, WaveProductOver500(waveOver500, wasm_f32x4_splat(static_cast<float>(factor))));
      for (int32_t lane = 0; lane < kLanes; ++lane) {
        const int32_t wave = wave0 + lane;
        // The reference multiplies first and divides as integers. Exact multiples are the delicate
        // case: 250 x 2 must give 1, and a float product slightly below 1 would be cut to 0.
        ASSERT_EQ(products[lane], (wave * factor) / 500) << wave << " x " << factor;
      }
    }
  }
}

}  // namespace

#endif
