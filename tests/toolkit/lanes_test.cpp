// The lane helpers every vector form is made of, under every target compiled in: divisions that truncate as
// C++'s "/" does, products over 500 in single precision, and the table's shapes, plain and refined.

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/every_kernel.h"
#include "tests/toolkit/lanes_probe.h"
#include "toolkit/fast/lane_bounds.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/wavetable.h"

namespace {

using lanes_probe::Division;

class Lanes : public testing_support::EveryKernel {
 protected:
  void SetUp() override {
    EveryKernel::SetUp();
    if (kernel().portable()) GTEST_SKIP() << "the portable kernel has no lanes";
  }
  lanes_probe::Forms forms() const { return lanes_probe::FormsFor(kernel()); }
};

// Padded to a whole number of the widest steps.
void Pad(std::vector<int32_t>& values) {
  while (values.size() % 16 != 0) values.push_back(0);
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
  while (values.size() < 4096) values.push_back(static_cast<int32_t>(random()));
  Pad(values);
  return values;
}

void ExpectTruncation(const lanes_probe::Forms& forms, Division division, int32_t divisor,
                      const std::vector<int32_t>& dividends) {
  std::vector<int32_t> quotients(dividends.size());
  forms.divide(division, dividends.data(), quotients.data(), dividends.size());
  for (size_t i = 0; i < dividends.size(); ++i) {
    ASSERT_EQ(quotients[i], dividends[i] / divisor) << dividends[i] << " / " << divisor;
  }
}

TEST_P(Lanes, DivisionTruncatesTowardZeroLikeCppForEveryKindOfDivisor) {
  struct Case {
    Division division;
    int32_t divisor;
  };
  // Powers of two; a magic multiplier with no shift, with one, and one that needs the dividend added back.
  for (const Case& c : {Case{Division::k2, 2}, Case{Division::k4, 4}, Case{Division::k3, 3}, Case{Division::k500, 500},
                        Case{Division::k7, 7}, Case{Division::k641, 641}}) {
    ExpectTruncation(forms(), c.division, c.divisor, Dividends(c.divisor));
  }
}

// The short forms over every dividend they take.
TEST_P(Lanes, ShortDivisionTruncatesLikeCppOverItsWholeRange) {
  std::vector<int32_t> dividends;
  for (int32_t n = -32768; n <= 32767; ++n) dividends.push_back(n);
  Pad(dividends);
  ExpectTruncation(forms(), Division::kShort3, 3, dividends);
  ExpectTruncation(forms(), Division::kShort7, 7, dividends);  // a magic number with a shift
}

TEST_P(Lanes, WaveProductsOver500TruncateLikeCppForEveryWaveAndFactor) {
  using toolkit::lanes::kFactorLimit;
  using toolkit::lanes::kWaveLimit;
  std::vector<int32_t> waves, factors;
  for (int32_t factor = -kFactorLimit; factor <= kFactorLimit; ++factor) {
    waves.push_back(0);
    factors.push_back(factor);
  }
  Pad(waves);
  Pad(factors);
  std::vector<int32_t> products(waves.size());
  for (int32_t wave = -kWaveLimit; wave <= kWaveLimit; ++wave) {
    for (size_t i = 0; i < factors.size(); ++i) waves[i] = wave;
    forms().waveProducts(waves.data(), factors.data(), products.data(), waves.size());
    for (size_t i = 0; i < factors.size(); ++i) {
      ASSERT_EQ(products[i], (wave * factors[i]) / 500) << wave << " x " << factors[i];
    }
  }
}

TEST_P(Lanes, EveryShapeGivesTheTablesEntryAtEveryPhaseNegativeOnesIncluded) {
  static toolkit::WaveTable table;
  toolkit::BuildWaveTables(table);
  std::vector<int32_t> phases;
  for (int32_t phase = -2048; phase < 2048; ++phase) phases.push_back(phase);
  std::vector<int32_t> computed(phases.size()), workedOut(phases.size()), looked(phases.size());
  for (int32_t shape = 0; shape < 4; ++shape) {
    forms().waves(toolkit::Shape(table, shape), shape, phases.data(), computed.data(), workedOut.data(), looked.data(),
                  phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
      const int32_t expected = toolkit::Wave(table, shape, phases[i]);
      ASSERT_EQ(computed[i], expected) << "shape " << shape << " phase " << phases[i];
      ASSERT_EQ(workedOut[i], expected) << "shape " << shape << " phase " << phases[i];
      ASSERT_EQ(looked[i], expected) << "shape " << shape << " phase " << phases[i];
    }
  }
}

// Every form gives the refined table's entry at every fine phase of every shape, a turn and a half either side
// of zero, at every scale that is a power of two; the form for the table's entries at K times each of those
// phases.
TEST_P(Lanes, EveryRefinedShapeGivesTheRefinedEntryAtEveryPhase) {
  static toolkit::WaveTable table;
  toolkit::BuildWaveTables(table);
  for (int32_t shift = 0; shift <= 4; ++shift) {
    const toolkit::FineWaveTable fine = toolkit::RefineWaveTable(table, 1 << shift);
    std::vector<int32_t> phases;
    for (int32_t phase = -3 * fine.phases / 2; phase < 3 * fine.phases / 2; ++phase) phases.push_back(phase);
    std::vector<int32_t> quicker(phases.size()), looked(phases.size()), onEntries(phases.size());
    for (int32_t shape = 0; shape < 4; ++shape) {
      forms().fineWaves(fine.Shape(shape), shift, shape, phases.data(), quicker.data(), looked.data(),
                        onEntries.data(), phases.size());
      for (size_t i = 0; i < phases.size(); ++i) {
        const int32_t expected = fine.Wave(shape, phases[i]);
        ASSERT_EQ(quicker[i], expected) << "scale " << (1 << shift) << " shape " << shape << " phase " << phases[i];
        ASSERT_EQ(looked[i], expected) << "scale " << (1 << shift) << " shape " << shape << " phase " << phases[i];
        ASSERT_EQ(onEntries[i], fine.Wave(shape, phases[i] * (1 << shift)))
            << "scale " << (1 << shift) << " shape " << shape << " phase " << phases[i] * (1 << shift);
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(Lanes);

}  // namespace
