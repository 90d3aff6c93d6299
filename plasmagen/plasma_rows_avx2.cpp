// The row form eight columns abreast in AVX2 lanes: every table look-up a gather, every division by a
// constant a multiply and a shift. Called only where the processor has AVX2.

#include <immintrin.h>

#include <cstring>

#include "plasmagen/plasma_rows.h"
#include "toolkit/avx2_divide.h"

namespace plasmagen {

namespace {

using toolkit::avx2::Divide;

__attribute__((target("avx2"))) inline __m256i Look(const int32_t* table, __m256i phase) {
  return _mm256_i32gather_epi32(table, _mm256_and_si256(phase, _mm256_set1_epi32(1023)), 4);
}

__attribute__((target("avx2"))) inline __m256i Lanes(const std::array<int32_t, kPlasmaLanes>& values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values.data()));
}

__attribute__((target("avx2"))) inline __m256i All(int32_t value) { return _mm256_set1_epi32(value); }

__attribute__((target("avx2"))) inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
__attribute__((target("avx2"))) inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }

// Eight pixels of red, green and blue in the low bytes of three vectors, stored as 24 bytes R, G, B, R, ...
__attribute__((target("avx2"))) inline void StoreRgb(__m256i red, __m256i green, __m256i blue, uint8_t* rgb) {
  const __m256i pixels =
      _mm256_or_si256(red, _mm256_or_si256(_mm256_slli_epi32(green, 8), _mm256_slli_epi32(blue, 16)));
  // Within each half: the three colour bytes of its four pixels packed into the first twelve bytes.
  const __m256i packed = _mm256_shuffle_epi8(
      pixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                               0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  const __m128i low = _mm256_castsi256_si128(packed), high = _mm256_extracti128_si256(packed, 1);
  const int32_t lowTail = _mm_extract_epi32(low, 2), highTail = _mm_extract_epi32(high, 2);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb), low);
  std::memcpy(rgb + 8, &lowTail, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 12), high);
  std::memcpy(rgb + 20, &highTail, 4);
}

}  // namespace

__attribute__((target("avx2"))) void PlasmaRowAvx2(const PlasmaPlan& plan, int32_t y, uint8_t* rgb) {
  std::array<PlasmaRowTerms, 8> row;
  PreparePlasmaRow(plan, y, row);
  const __m256i greenPhase = All(plan.greenPhase - 2 * y);
  const __m256i bluePhase = All(plan.bluePhase + y);
  __m256i x = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int block = 0; block < kPlasmaBlocks; ++block, rgb += 3 * kPlasmaLanes) {
    const std::array<PlasmaPlan::ColumnTerms, 8>& columns = plan.columns[block];
    // Octave 0 starts from c = 0, so its two products with c vanish and f5 is not needed.
    __m256i c;
    {
      const PlasmaPlan::Octave& octave = plan.octave[0];
      const PlasmaRowTerms& terms = row[0];
      const __m256i a = Divide<2>(Add(All(terms.pairSum), Lanes(columns[0].pairSum)));
      const __m256i f7 = Look(octave.f7Shape, Sub(All(terms.f7Phase), Look(plan.sine, a)));
      const __m256i f9 = Look(octave.f9Shape, Add(Add(All(terms.f9Phase), Lanes(columns[0].f9Phase)), a));
      c = Divide<3>(Add(Sub(Lanes(columns[0].f8), f9), f7));
    }
    for (int o = 1; o < 8; ++o) {
      const PlasmaPlan::Octave& octave = plan.octave[o];
      const PlasmaRowTerms& terms = row[o];
      const PlasmaPlan::ColumnTerms& column = columns[o];
      const __m256i a = Divide<2>(Add(All(terms.pairSum), Lanes(column.pairSum)));
      const __m256i f5 = Look(octave.f5Shape, Add(All(terms.f5Phase), a));
      const __m256i f7 = Look(octave.f7Shape, Sub(Add(All(terms.f7Phase), c), Look(plan.sine, a)));
      const __m256i f9 = Look(octave.f9Shape, Add(Add(All(terms.f9Phase), Lanes(column.f9Phase)), Add(a, c)));
      const __m256i f6Term = Divide<500>(_mm256_mullo_epi32(Lanes(column.f6), c));
      const __m256i f5Term = Divide<500>(_mm256_mullo_epi32(f5, c));
      const __m256i sum = Add(Add(Sub(c, f9), Add(Lanes(column.f8), f7)), Add(f6Term, f5Term));
      c = Divide<3>(sum);
    }
    const __m256i red = Look(plan.red.data(), Add(Add(c, x), All(plan.redPhase)));
    const __m256i green = Look(plan.green.data(), Add(c, greenPhase));
    const __m256i blue = Look(plan.blue.data(), Add(Sub(c, x), bluePhase));
    StoreRgb(red, green, blue, rgb);
    x = Add(x, All(kPlasmaLanes));
  }
}

}  // namespace plasmagen
