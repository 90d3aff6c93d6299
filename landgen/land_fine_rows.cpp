// The fine rows a whole row at once, as land_rows.cpp does for the design's: the ridges, the discs' tests and the
// lateral coordinate by column and row, the field's terms of u by u's remainder and those of v once a row, so
// that a field sample costs only the look-ups that need both, and each field sampled once where neighbouring
// pixels share u. Every phase is worked out in unsigned 32-bit arithmetic, which wraps exactly as the
// reference's 64-bit phases narrowed to 32 bits do.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "landgen/land_fine.h"
#include "landgen/ridge_table.h"

namespace landgen {

namespace {

using toolkit::Kernel;

using FieldsForm = FineLandFieldsForm;

uint32_t Packed(int32_t hWaves, int32_t t2, int32_t t4Wave) {
  return (static_cast<uint32_t>(hWaves) << 21) | ((static_cast<uint32_t>(t2) & 1023u) << 11) |
         (static_cast<uint32_t>(t4Wave) & 1023u);
}

int32_t Low8(const FineLandBank& fine, int32_t i) { return static_cast<uint8_t>(fine.bank[i]); }

// The low 32 bits of a product, as Wrap32 of the reference's 64-bit one.
int32_t WrappedProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A row's working space, kept by each thread for its next rows.
struct RowSpace {
  std::vector<int32_t> xs, us, fields, discOf, discU, discField, distinct, distinctFields;
  std::vector<int32_t> mirroredXs, mirroredUs, mirroredFields;
  std::vector<int16_t> shift;
  std::vector<uint8_t> discKind;

  void Fit(int32_t width) {
    const auto size = static_cast<std::size_t>(width);
    if (xs.size() >= size) return;
    for (auto* v : {&xs, &us, &fields, &discOf, &discU, &discField, &distinct, &distinctFields,
                    &mirroredXs, &mirroredUs, &mirroredFields}) {
      v->resize(size);
    }
    shift.resize(size);
    discKind.resize(size);
  }
};

// The field at (us[i], v) for i in 0..count-1. Where the depth is below 256 K neighbouring fine pixels often
// share u, and each run of equal ones is sampled once.
void Fields(const FineLandBank& fine, FieldsForm form, RowSpace& space, int32_t v, bool runs, const int32_t* us,
            int32_t count, int32_t* fields) {
  if (count == 0) return;
  std::array<FineFieldRowTerms, 8> terms;
  PrepareFineFieldRow(fine, v, terms);
  if (!runs) return form(fine, terms, us, count, fields);
  int32_t* distinct = space.distinct.data();
  distinct[0] = us[0];
  int32_t distinctCount = 1;
  for (int32_t i = 1; i < count; ++i) {
    distinct[distinctCount] = us[i];
    distinctCount += us[i] != us[i - 1];
  }
  form(fine, terms, distinct, distinctCount, space.distinctFields.data());
  fields[0] = space.distinctFields[0];
  for (int32_t i = 1, run = 0; i < count; ++i) {
    run += us[i] != us[i - 1];
    fields[i] = space.distinctFields[run];
  }
}

// The nearest layer whose ridge covers fine pixel (x, y), or -1.
int32_t NearestLayer(const FineLandBank& fine, int32_t x, int32_t y) {
  const int32_t K = fine.scale;
  if (y <= K * kRidgeTopRow || y >= K * kWaterLine || y <= fine.plan.ridgeTop[x]) return -1;
  for (int32_t layer = kRidgeLayers - 1; layer >= 0; --layer) {
    if (fine.ridgeEdges[layer][x] < y) return layer;
  }
  return -1;
}

void PutRidge(uint8_t* rgb, int32_t x, int32_t layer) {
  const RidgeColour colour = LayerColour(layer);
  rgb[3 * x] = static_cast<uint8_t>(colour.red);
  rgb[3 * x + 1] = static_cast<uint8_t>(colour.green);
  rgb[3 * x + 2] = static_cast<uint8_t>(colour.blue);
}

enum DiscKind : uint8_t { kDiscA, kDiscB };

// The discs' shifts of the texture at the pixels xs of row y, into shift; false where no pixel of the row lies in
// a disc.
bool DiscShifts(const FineLandBank& fine, FieldsForm form, RowSpace& space, int32_t y, const int32_t* xs,
                int32_t count, int16_t* shift) {
  const FineLandPlan& plan = fine.plan;
  const int32_t K = fine.scale;
  const int32_t rowSineA = fine.waves.Wave(0, y + 100 * K), rowSineShift = fine.waves.Wave(0, y + 200 * K);
  const int32_t rowSineB = fine.waves.Wave(0, y);
  // A row whose own sines keep both sums down even where the column's sine peaks has no disc.
  if (rowSineA + plan.sinePeak <= 970 && rowSineB + plan.sinePeak <= 800) return false;
  const int32_t* sineA = plan.discSineA.data();
  const int32_t* sineB = plan.discSineB.data();
  int32_t* discOf = space.discOf.data();
  int32_t* discU = space.discU.data();
  uint8_t* discKind = space.discKind.data();
  int32_t discs = 0;
  for (int32_t i = 0; i < count; ++i) {
    shift[i] = 0;
    const int32_t x = xs[i];
    const bool a = sineA[x] + rowSineA > 970;
    if (!a && sineB[x] + rowSineB <= 800) continue;
    discKind[discs] = a ? kDiscA : kDiscB;
    discOf[discs] = i;
    discU[discs] = 4 * (x + 200 * K);
    ++discs;
  }
  const int32_t* discField = space.discField.data();
  Fields(fine, form, space, 4 * (y + 200 * K), false, discU, discs, space.discField.data());
  for (int32_t j = 0; j < discs; ++j) {
    const int32_t i = discOf[j], x = xs[i];
    const int64_t field = discField[j];
    if (discKind[j] == kDiscA) {
      const int64_t strength = std::abs(field);
      shift[i] = static_cast<int16_t>(static_cast<int32_t>(strength * (1023 - sineA[x] - rowSineShift)) / 400);
    } else {
      const int64_t strength = std::abs(field - 50);
      shift[i] = static_cast<int16_t>(static_cast<int32_t>(strength * (1023 - sineB[x] - rowSineB)) / 400);
    }
  }
  return true;
}

// The pixels xs of fine row y that no ridge covers, the plane sampled at us. Leaves every plane field in fields,
// except where the row shows no field and none is tested (rows down to the water line).
void PlanePixels(const FineLandBank& fine, FieldsForm form, RowSpace& space, int32_t y, const int32_t* xs,
                 const int32_t* us, int32_t count, int32_t* fields, uint8_t* rgb) {
  const int32_t K = fine.scale;
  const FineLandRowLook look = FineLandRowLookOf(fine, y);
  const bool runs = look.depth < 256 * K;
  if (look.weight == std::array<int32_t, 3>{0, 0, 0}) {
    // Without weights the field cannot show: only the bias does.
    std::array<uint8_t, 3> colour;
    for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint8_t>(std::clamp(look.bias[c], 0, 255));
    for (int32_t i = 0; i < count; ++i) std::copy(colour.begin(), colour.end(), rgb + 3 * xs[i]);
    // The water's field still decides the reflection.
    if (y > K * kWaterLine) Fields(fine, form, space, look.depth, runs, us, count, fields);
    return;
  }
  if (y >= K * kTintChange) {
    Fields(fine, form, space, look.depth, runs, us, count, fields);
    const std::array<int32_t, 3>& waterPhase = fine.plan.waterPhase;
    for (int32_t i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int32_t shade = fine.waves.TableWave(0, waterPhase[c] + fields[i]) / 4 + 128;
        rgb[3 * xs[i] + c] = static_cast<uint8_t>(std::clamp(shade * look.weight[c] / 255 + look.bias[c], 0, 255));
      }
    }
    return;
  }
  int16_t* shift = space.shift.data();
  const bool discs = DiscShifts(fine, form, space, y, xs, count, shift);
  Fields(fine, form, space, look.depth, runs, us, count, fields);
  if (discs) {
    for (int32_t i = 0; i < count; ++i) fields[i] += shift[i];
  }
  // The colour depends on the field only through the sine div 8, -64..63: one colour of the row for each.
  std::array<std::array<uint8_t, 3>, 128> byShade;
  for (int32_t eighth = -64; eighth < 64; ++eighth) {
    for (int c = 0; c < 3; ++c) {
      byShade[eighth + 64][c] =
          static_cast<uint8_t>(std::clamp((eighth + 192) * look.weight[c] / 255 + look.bias[c], 0, 255));
    }
  }
  const int32_t* sine = fine.waves.TableShape(0);
  for (int32_t i = 0; i < count; ++i) {
    const auto& colour = byShade[toolkit::At(sine, static_cast<uint32_t>(fields[i])) / 8 + 64];
    std::copy(colour.begin(), colour.end(), rgb + 3 * xs[i]);
  }
}

// Fine row y's lateral coordinate at every fine column, in steps along the design's columns.
void Lateral(int32_t scale, int32_t depth, int32_t* lateral) {
  int32_t from = (depth * -320) / (256 * scale);
  for (int32_t column = 0, x = 0; column < kPictureWidth; ++column) {
    const int32_t to = (depth * (column + 1 - 320)) / (256 * scale);
    for (int32_t within = 0; within < scale; ++within, ++x) lateral[x] = scale * from + (to - from) * within;
    from = to;
  }
}

void FineLandRowWith(const FineLandBank& fine, FieldsForm form, int32_t y, uint8_t* rgb) {
  const int32_t K = fine.scale, width = FineLandWidth(K);
  static thread_local RowSpace space;
  space.Fit(width);
  int32_t* xs = space.xs.data();
  int32_t* us = space.us.data();
  int32_t* fields = space.fields.data();
  Lateral(K, FineLandDepth(K, y), us);
  int32_t count = 0;
  if (y <= K * kRidgeTopRow || y >= K * kWaterLine) {
    for (int32_t x = 0; x < width; ++x) xs[x] = x;
    count = width;
  } else {
    // us holds the lateral coordinate of every column, and keeps those of the pixels no ridge covers.
    for (int32_t x = 0; x < width; ++x) {
      const int32_t layer = NearestLayer(fine, x, y);
      if (layer >= 0) {
        PutRidge(rgb, x, layer);  // a ridge stands in front of sky and discs
        continue;
      }
      xs[count] = x;
      us[count] = us[x];
      ++count;
    }
  }
  PlanePixels(fine, form, space, y, xs, us, count, fields, rgb);
  if (y <= K * kWaterLine) return;

  // Where the water's field is bright: the mirrored row's colour, at the real row's lateral coordinate.
  const int32_t mirrored = K * kWaterLine - 2 * (y - K * kWaterLine);
  int32_t* mirroredXs = space.mirroredXs.data();
  int32_t* mirroredUs = space.mirroredUs.data();
  int32_t mirroredCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (fields[i] <= 500) continue;
    const int32_t layer = NearestLayer(fine, xs[i], mirrored);
    if (layer >= 0) {
      PutRidge(rgb, xs[i], layer);
      continue;
    }
    mirroredXs[mirroredCount] = xs[i];
    mirroredUs[mirroredCount] = us[i];
    ++mirroredCount;
  }
  PlanePixels(fine, form, space, mirrored, mirroredXs, mirroredUs, mirroredCount, space.mirroredFields.data(), rgb);
}

// The field sample by sample, kSamples side by side octave by octave, so that one sample's look-ups fill the wait
// for another's: each octave's phases wait for the field of the one before.
class PortableField {
 public:
  explicit PortableField(const FineLandBank& fine)
      : fine_(fine), reduce_(fine.waves.reduce), K_(static_cast<uint32_t>(fine.scale)), sine_(fine.waves.TableShape(0)) {
    for (int o = 0; o < 8; ++o) {
      t1Shape_[o] = fine.waves.Shape(fine.plan.octave[o].t1Shape);
      t3Shape_[o] = fine.waves.Shape(fine.plan.octave[o].t3Shape);
      t5Shape_[o] = fine.waves.Shape(fine.plan.octave[o].t5Shape);
    }
  }

  template <int kSamples>
  void Samples(const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u, int32_t* field) const {
    const std::array<uint32_t, 8>* columns[kSamples];
    int32_t a[kSamples];
    for (int s = 0; s < kSamples; ++s) {
      columns[s] = &fine_.plan.columns[reduce_(u[s])];
      a[s] = 0;
    }
    for (int o = 0; o < 8; ++o) {
      for (int s = 0; s < kSamples; ++s) a[s] = Octave(o, terms[o], static_cast<uint32_t>(u[s]), (*columns[s])[o], a[s]);
    }
    for (int s = 0; s < kSamples; ++s) field[s] = a[s];
  }

 private:
  uint32_t Phase(uint32_t value) const { return reduce_(static_cast<int32_t>(value)); }

  int32_t Octave(int o, const FineFieldRowTerms& row, uint32_t U, uint32_t packed, int32_t a) const {
    const auto column = static_cast<int32_t>(packed);
    const int32_t h = ((column >> 21) + row.h) / 2;
    const uint32_t Kh = K_ * static_cast<uint32_t>(h), Ka = K_ * static_cast<uint32_t>(a);
    const auto r0 = static_cast<uint32_t>(fine_.plan.octave[o].r0);
    const int32_t t1 = t1Shape_[o][Phase(static_cast<uint32_t>(row.t1Phase) + r0 * U + Kh + Ka)];
    const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(column) << 11) >> 22;
    const auto sineOfH = static_cast<uint32_t>(toolkit::At(sine_, static_cast<uint32_t>(h)));
    const int32_t t3 = t3Shape_[o][Phase(static_cast<uint32_t>(row.t3Phase) + Ka - K_ * sineOfH)];
    const int32_t t4 = WrappedProduct(static_cast<int32_t>(static_cast<uint32_t>(column) << 22) >> 22, a) / 500;
    const int32_t t5 = WrappedProduct(t5Shape_[o][Phase(static_cast<uint32_t>(row.t5Phase) + Kh)], a) / 500;
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(t1) + static_cast<uint32_t>(t2) +
                                static_cast<uint32_t>(t3) + static_cast<uint32_t>(t4) + static_cast<uint32_t>(t5)) /
           3;
  }

  const FineLandBank& fine_;
  const toolkit::PhaseReduction& reduce_;
  uint32_t K_;
  const int32_t* sine_;
  std::array<const int32_t*, 8> t1Shape_, t3Shape_, t5Shape_;
};

// Two side by side took 0.75 of one's time on our x86 machine; four took more than two.
constexpr int kPortableSamples = 2;

}  // namespace

void PrepareFineLandPlan(FineLandBank& fine) {
  const auto& P = fine.bank;
  const toolkit::FineWaveTable& waves = fine.waves;
  const int32_t K = fine.scale, width = FineLandWidth(K);
  FineLandPlan& plan = fine.plan;
  plan.columns.assign(static_cast<std::size_t>(waves.phases), {});
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t n = 8 - o, b = 20 * o;
    auto r = [&](int32_t i) { return static_cast<int32_t>(P[b + i] % n); };
    const int32_t* hShape1 = waves.Shape(P[b + 20]);
    const int32_t* hShape2 = waves.Shape(P[b + 18]);
    const int32_t* t2Shape = waves.Shape(P[b + 13]);
    const int32_t* t4Shape = waves.Shape(P[b + 15]);
    for (int32_t u = 0; u < waves.phases; ++u) {
      const int32_t hWaves = waves.At(hShape1, K * P[b + 17] + r(5) * u) + waves.At(hShape2, K * P[b + 19] + r(7) * u);
      plan.columns[u][o] =
          Packed(hWaves, waves.At(t2Shape, K * P[b + 7] + r(2) * u), waves.At(t4Shape, r(2) * u - K * P[b + 17]));
    }
    FineLandPlan::Octave& octave = plan.octave[o];
    octave.r0 = r(0);
    octave.r1 = r(1);
    octave.r5 = r(5);
    octave.r6 = r(6);
    octave.r8 = r(8);
    octave.vShape1 = toolkit::ShapeOf(P[b + 19]);
    octave.vPhase1 = K * P[b + 18];
    octave.vShape2 = toolkit::ShapeOf(P[b + 17]);
    octave.vPhase2 = K * P[b + 20];
    octave.t1Shape = toolkit::ShapeOf(P[b + 12]);
    octave.t3Shape = toolkit::ShapeOf(P[b + 14]);
    octave.t5Shape = toolkit::ShapeOf(P[b + 16]);
    octave.p6 = K * P[b + 6];
    octave.p18 = K * P[b + 18];
  }
  plan.ridgeTop.resize(static_cast<std::size_t>(width));
  plan.discSineA.resize(static_cast<std::size_t>(width));
  plan.discSineB.resize(static_cast<std::size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    plan.ridgeTop[x] = fine.ridgeEdges[0][x];
    for (const auto& layer : fine.ridgeEdges) plan.ridgeTop[x] = std::min(plan.ridgeTop[x], layer[x]);
    plan.discSineA[x] = waves.Wave(0, x + 100 * K);
    plan.discSineB[x] = waves.Wave(0, x - 200 * K);
  }
  const int32_t* sine = waves.Shape(0);
  plan.sinePeak = *std::max_element(sine, sine + waves.phases);
  for (int c = 0; c < 3; ++c) plan.waterPhase[c] = Low8(fine, 100 + c);
  plan.blueBias = 255 - Low8(fine, 20);
}

void PrepareFineFieldRow(const FineLandBank& fine, int32_t v, std::array<FineFieldRowTerms, 8>& terms) {
  const auto V = static_cast<uint32_t>(v);
  auto phase = [](uint32_t value) { return static_cast<int32_t>(value); };
  for (int o = 0; o < 8; ++o) {
    const FineLandPlan::Octave& octave = fine.plan.octave[o];
    const auto r1 = static_cast<uint32_t>(octave.r1), r5 = static_cast<uint32_t>(octave.r5);
    terms[o].h =
        fine.waves.Wave(octave.vShape1, phase(static_cast<uint32_t>(octave.vPhase1) + static_cast<uint32_t>(octave.r6) * V)) +
        fine.waves.Wave(octave.vShape2, phase(static_cast<uint32_t>(octave.vPhase2) + static_cast<uint32_t>(octave.r8) * V));
    terms[o].t1Phase = phase(static_cast<uint32_t>(octave.p6) - r1 * V);
    terms[o].t3Phase = phase(r5 * V);
    terms[o].t5Phase = phase(r5 * V - static_cast<uint32_t>(octave.p18));
  }
}

void FineLandFieldsPortable(const FineLandBank& fine, const std::array<FineFieldRowTerms, 8>& terms, const int32_t* u,
                            int32_t count, int32_t* field) {
  const PortableField form(fine);
  int32_t i = 0;
  for (; i + kPortableSamples <= count; i += kPortableSamples) form.Samples<kPortableSamples>(terms, u + i, field + i);
  for (; i < count; ++i) form.Samples<1>(terms, u + i, field + i);
}

void FineLandRow(const FineLandBank& fine, int32_t y, uint8_t* rgb, Kernel kernel) {
  if (!kernel.portable() && (fine.scale & (fine.scale - 1)) == 0) {
    return FineLandRowWith(fine, FineLandFieldsVector(kernel), y, rgb);
  }
  FineLandRowWith(fine, FineLandFieldsPortable, y, rgb);
}

}  // namespace landgen
