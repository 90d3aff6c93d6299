#include "toolkit/avx2_divide.h"

#include <gtest/gtest.h>

#include "toolkit/kernel.h"

#if PICTUREGEN_AVX2

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

template <int32_t kDivisor>
__attribute__((target("avx2"))) void DivideAll(const std::vector<int32_t>& dividends, std::vector<int32_t>& quotients) {
  quotients.resize(dividends.size());
  for (std::size_t i = 0; i + 8 <= dividends.size(); i += 8) {
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dividends.data() + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(quotients.data() + i), toolkit::avx2::Divide<kDivisor>(n));
  }
}

// The dividends where truncation goes wrong first: around zero, around multiples of the divisor, the extremes.
std::vector<int32_t> Dividends(int32_t divisor) {
  std::vector<int32_t> values;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  for (int32_t n = -3 * divisor - 5; n <= 3 * divisor + 5; ++n) values.push_back(n);
  for (int32_t k = 0; k < 8; ++k) {
    values.push_back(kMin + k);
    values.push_back(kMax - k);
  }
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

}  // namespace

#endif
