/*
 * Checks that eight-lane AVX2 division by a compile-time divisor gives the same quotient as C++'s
 * own division, truncated toward zero. Lists of dividends are padded to a multiple of eight,
 * divided by DivideAll into a parallel list and compared index by index with the scalar result. A
 * separate walk does the same for products of a wave value and a factor, divided by 500. Each test
 * asks HaveAvx2 before it calls anything built for AVX2, since such instructions fault on a
 * processor without them.
 */
#include "toolkit/fast/avx2_divide.h"

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

#if PICTUREGEN_AVX2

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

enum class Form { kAny, kShort };

template <int32_t kDivisor, Form kForm>
__attribute__((target("avx2"))) __m256i DivideLanes(__m256i n) {
  if constexpr (kForm == Form::kShort) return toolkit::avx2::DivideShort<kDivisor>(n);
  return toolkit::avx2::Divide<kDivisor>(n);
}

template <int32_t kDivisor, Form kForm = Form::kAny>
__attribute__((target("avx2"))) void DivideAll(const std::vector<int32_t>& dividends, std::vector<int32_t>& quotients) {
  quotients.resize(dividends.size());
  // Whole groups of eight only: with 12 dividends, quotients 8 to 11 would keep the zeros that
  // resize gave them, so callers pad their lists first. Loads and stores are unaligned because a
  // vector's storage need not start on a 32-byte boundary.
  for (std::size_t i = 0; i + 8 <= dividends.size(); i += 8) {
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dividends.data() + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(quotients.data() + i), DivideLanes<kDivisor, kForm>(n));
  }
}

// The dividends where truncation goes wrong first: around zero, around multiples of the divisor, the extremes.
std::vector<int32_t> Dividends(int32_t divisor) {
  std::vector<int32_t> values;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // For divisor 7 this runs from -26 to 26, taking in 0, 7, 14 and 21, their negatives and the
  // values next to them.
  for (int32_t n = -3 * divisor - 5; n <= 3 * divisor + 5; ++n) values.push_back(n);
  for (int32_t k = 0; k < 8; ++k) {
    values.push_back(kMin + k);
    values.push_back(kMax - k);
  }
  // Seeded with the divisor, so a failing dividend comes up again on the next run. The filling
  // stops at a size that is both at least 4096 and a multiple of eight, as DivideAll needs.
  std::mt19937 random(divisor);
  while (values.size() % 8 != 0 || values.size() < 4096) values.push_back(static_cast<int32_t>(random()));
  return values;
}

template <int32_t kDivisor>
void ExpectTruncatingDivision() {
  const std::vector<int32_t> dividends = Dividends(kDivisor);
  std::vector<int32_t> quotients;
  DivideAll<kDivisor>(dividends, quotients);
  for (std::size_t i = 0; i < dividends.size(); ++i) {
    ASSERT_EQ(quotients[i], dividends[i] / kDivisor) << dividends[i] << " / " << kDivisor;
  }
}

TEST(Avx2Divide, TruncatesTowardZeroLikeCppForEveryKindOfDivisor) {
  if (!toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  ExpectTruncatingDivision<2>();    // a power of two
  ExpectTruncatingDivision<4>();
  ExpectTruncatingDivision<3>();    // magic multiplier, no shift
  ExpectTruncatingDivision<500>();  // magic multiplier and shift
  ExpectTruncatingDivision<7>();    // a multiplier that needs the dividend added back
  ExpectTruncatingDivision<641>();
}

// The forms for bounded dividends, over every dividend they take.
template <int32_t kDivisor, Form kForm>
void ExpectTruncatingDivisionWithin(int32_t lowest, int32_t highest) {
  std::vector<int32_t> dividends;
  // The 64-bit counter still ends if highest is the largest int32_t, where a 32-bit one would
  // overflow.
  for (int64_t n = lowest; n <= highest; ++n) dividends.push_back(static_cast<int32_t>(n));
  while (dividends.size() % 8 != 0) dividends.push_back(0);
  std::vector<int32_t> quotients;
  DivideAll<kDivisor, kForm>(dividends, quotients);
  for (std::size_t i = 0; i < dividends.size(); ++i) {
    ASSERT_EQ(quotients[i], dividends[i] / kDivisor) << dividends[i] << " / " << kDivisor;
  }
}

TEST(Avx2Divide, ShortFormTruncatesLikeCppOverItsWholeRange) {
  if (!toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  ExpectTruncatingDivisionWithin<3, Form::kShort>(-32768, 32767);
  ExpectTruncatingDivisionWithin<7, Form::kShort>(-32768, 32767);  // a magic number with a shift
}

// Every factor within the limit against eight wave values at a time.
__attribute__((target("avx2"))) void WaveProducts(int32_t wave0, std::vector<int32_t>& products) {
  using toolkit::avx2::kFactorLimit;
  const __m256 waveOver500 =
      toolkit::avx2::WaveOver500(_mm256_add_epi32(_mm256_set1_epi32(wave0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  // Eight products for each factor; factor -kFactorLimit goes to index 0, hence the offset when
  // storing and comparing.
  products.resize(8 * (2 * kFactorLimit + 1));
  for (int32_t factor = -kFactorLimit; factor <= kFactorLimit; ++factor) {
    const __m256i product = toolkit::avx2::WaveProductOver500(waveOver500, _mm256_set1_ps(static_cast<float>(factor)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&products[8 * (factor + kFactorLimit)]), product);
  }
}

TEST(Avx2Divide, WaveProductsOver500TruncateLikeCppForEveryWaveAndFactor) {
  if (!toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  using toolkit::avx2::kFactorLimit;
  using toolkit::avx2::kWaveLimit;
  std::vector<int32_t> products;
  // The last group may run up to seven past kWaveLimit; those lanes are held to the same result.
  for (int32_t wave0 = -kWaveLimit; wave0 <= kWaveLimit; wave0 += 8) {
    WaveProducts(wave0, products);
    for (int32_t factor = -kFactorLimit; factor <= kFactorLimit; ++factor) {
      for (int32_t lane = 0; lane < 8; ++lane) {
        const int32_t wave = wave0 + lane;
        // The product comes first, then the truncation: -750 / 500 is -1, where rounding down
        // would give -2.
        ASSERT_EQ(products[8 * (factor + kFactorLimit) + lane], (wave * factor) / 500) << wave << " x " << factor;
      }
    }
  }
}

}  // namespace

#endif
