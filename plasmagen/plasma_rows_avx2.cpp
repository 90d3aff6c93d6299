// The row form eight columns abreast in AVX2 lanes: every table look-up a gather, every division by a
// constant a multiply and a shift. Called only where the processor has AVX2.

#include "plasmagen/plasma_rows.h"

#if PICTUREGEN_AVX2

#include "toolkit/avx2_divide.h"
#include "toolkit/avx2_lanes.h"

namespace plasmagen {

namespace {

using namespace toolkit::avx2;

PICTUREGEN_AVX2_INLINE __m256i Lanes(const std::array<int32_t, kPlasmaLanes>& values) { return Load(values.data()); }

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

#endif
