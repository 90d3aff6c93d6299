#include "landgen/land_rows.h"

#include <algorithm>
#include <cstdlib>

#include "landgen/land_tables.h"

namespace landgen {

namespace {

using toolkit::At;
using toolkit::Kernel;

uint32_t Packed(int32_t hWaves, int32_t t2, int32_t t4Wave) {
  return (static_cast<uint32_t>(hWaves) << 21) | ((static_cast<uint32_t>(t2) & 1023u) << 11) |
         (static_cast<uint32_t>(t4Wave) & 1023u);
}

// The row's weights, bias and depth as RowSetup leaves them in a picture drawn from the bottom up.
struct RowLook {
  int32_t depth;
  std::array<int32_t, 3> weight, bias;
};

RowLook LookOf(const LandPlan& plan, int32_t y) {
  RowLook look{40000 / (std::abs(kSkyHorizon - y) + 1), {0, 0, 0}, {0, 0, plan.blueBias}};
  if (y >= 0 && y <= kTintChange) {
    look.bias = {0, 0, 0};
    look.weight = {(y * 255 + (kTintChange - y) * 20) / kTintChange, (y * 180 + (kTintChange - y) * 20) / kTintChange,
                   (y * 70 + (kTintChange - y) * 80) / kTintChange};
  } else if (y >= kWaterLine && y <= kPictureHeight) {
    look.bias = {0, 0, 0};
    look.depth = 10000 / (std::abs(kWaterLine - y) + 1);
  }
  // Rows 321..399 keep the weights of the set-up before theirs, which bottom-up is always row 400's zeros
  // (or, for a mirrored row, the water row's).
  return look;
}

// The nearest layer whose ridge line lies above the row, or -1.
int32_t NearestLayer(const LandPlan& plan, int32_t x, int32_t y) {
  if (y <= kRidgeTopRow || y >= kWaterLine || y <= plan.ridgeTop[x]) return -1;
  const RidgeTable& ridges = plan.ridges;
  for (int32_t layer = kRidgeLayers - 1; layer >= 0; --layer) {
    if (ridges[layer][x] < y) return layer;
  }
  return -1;
}

void PutRidge(uint8_t* rgb, int32_t x, int32_t layer) {
  const RidgeColour colour = LayerColour(layer);
  rgb[3 * x] = static_cast<uint8_t>(colour.red);
  rgb[3 * x + 1] = static_cast<uint8_t>(colour.green);
  rgb[3 * x + 2] = static_cast<uint8_t>(colour.blue);
}

enum class Disc { kNone, kA, kB };

constexpr int32_t kSinePeak = 511;  // the sine's largest entry

Disc DiscAt(const int32_t* sine, int32_t x, int32_t y) {
  if (At(sine, x + 100) + At(sine, y + 100) > 970) return Disc::kA;
  if (At(sine, x - 200) + At(sine, y) > 800) return Disc::kB;
  return Disc::kNone;
}

int16_t DiscShiftOf(const int32_t* sine, Disc disc, int32_t field, int32_t x, int32_t y) {
  if (disc == Disc::kA) {
    const int64_t strength = std::abs(static_cast<int64_t>(field));
    return static_cast<int16_t>(static_cast<int32_t>(strength * (1023 - At(sine, x + 100) - At(sine, y + 200))) / 400);
  }
  const int64_t strength = std::abs(static_cast<int64_t>(field) - 50);
  return static_cast<int16_t>(static_cast<int32_t>(strength * (1023 - At(sine, x - 200) - At(sine, y))) / 400);
}

// The plane's field at every us[i]. Far from the horizon, where the depth is below 256, neighbouring pixels
// often share fieldU, and each run of equal ones is sampled once.
void PlaneFields(const LandPlan& plan, Kernel kernel, int32_t depth, const int32_t* us, int count, int32_t* fields) {
  if (depth >= 256) {
    LandFields(plan, depth, us, count, fields, kernel);
    return;
  }
  if (count == 0) return;
  // Without branches: runs of one and two alternate as the depth's fraction dictates, which no prediction follows.
  std::array<int32_t, kPictureWidth> distinct, distinctFields;
  distinct[0] = us[0];
  int runs = 1;
  for (int i = 1; i < count; ++i) {
    distinct[runs] = us[i];
    runs += us[i] != us[i - 1];
  }
  LandFields(plan, depth, distinct.data(), runs, distinctFields.data(), kernel);
  fields[0] = distinctFields[0];
  for (int i = 1, run = 0; i < count; ++i) {
    run += us[i] != us[i - 1];
    fields[i] = distinctFields[run];
  }
}

// Pixels of row y that no ridge covers: positions xs, the plane sampled at fieldU us. Leaves every plane
// field in fields, except where the row shows no field and none is tested (rows up to 400).
void PlanePixels(const LandPlan& plan, Kernel kernel, int32_t y, const int32_t* xs, const int32_t* us, int count,
                 int32_t* fields, uint8_t* rgb) {
  const RowLook look = LookOf(plan, y);
  if (look.weight == std::array<int32_t, 3>{0, 0, 0}) {
    // Without weights the field cannot show: only the bias does.
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) rgb[3 * xs[i] + c] = static_cast<uint8_t>(std::clamp(look.bias[c], 0, 255));
    }
    // The water field still decides the reflection.
    if (y > kWaterLine) PlaneFields(plan, kernel, look.depth, us, count, fields);
    return;
  }
  if (y >= kTintChange) {
    PlaneFields(plan, kernel, look.depth, us, count, fields);
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int32_t shade = At(plan.sine, static_cast<uint32_t>(plan.waterPhase[c] + fields[i])) / 4 + 128;
        rgb[3 * xs[i] + c] = static_cast<uint8_t>(std::clamp(shade * look.weight[c] / 255 + look.bias[c], 0, 255));
      }
    }
    return;
  }
  // Above row 320 the discs shift the texture.
  std::array<int16_t, kPictureWidth> shift{};
  std::array<int32_t, kPictureWidth> discOf, discU, discField;
  std::array<Disc, kPictureWidth> disc;
  int discs = 0;
  // A row whose own sines keep both sums down even where the column's sine peaks has no disc.
  const bool mayHaveDiscs = At(plan.sine, y + 100) + kSinePeak > 970 || At(plan.sine, y) + kSinePeak > 800;
  for (int i = 0; i < count && mayHaveDiscs; ++i) {
    const Disc d = DiscAt(plan.sine, xs[i], y);
    if (d == Disc::kNone) continue;
    disc[discs] = d;
    discOf[discs] = i;
    discU[discs] = (xs[i] + 200) * 4;
    ++discs;
  }
  LandFields(plan, (y + 200) * 4, discU.data(), discs, discField.data(), kernel);
  for (int j = 0; j < discs; ++j) {
    shift[discOf[j]] = DiscShiftOf(plan.sine, disc[j], discField[j], xs[discOf[j]], y);
  }
  PlaneFields(plan, kernel, look.depth, us, count, fields);
  if (!kernel.portable() && count == kPictureWidth) {
    return SkyRowVector(plan, look.weight, look.bias, fields, shift.data(), rgb, kernel);
  }
  // The colour depends on the field only through the sine div 8, -64..63: one colour of the row for each.
  std::array<std::array<uint8_t, 3>, 128> byShade;
  for (int32_t eighth = -64; eighth < 64; ++eighth) {
    for (int c = 0; c < 3; ++c) {
      byShade[eighth + 64][c] =
          static_cast<uint8_t>(std::clamp((eighth + 192) * look.weight[c] / 255 + look.bias[c], 0, 255));
    }
  }
  for (int i = 0; i < count; ++i) {
    const auto& colour = byShade[At(plan.sine, static_cast<uint32_t>(fields[i] + shift[i])) / 8 + 64];
    std::copy(colour.begin(), colour.end(), rgb + 3 * xs[i]);
  }
}

}  // namespace

void PrepareLandPlan(LandPlan& plan) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t n = 8 - o, b = 20 * o;
    auto r = [&](int32_t i) { return static_cast<int32_t>(P[b + i] % n); };
    LandPlan::Octave& octave = plan.octave[o];
    const int32_t* hShape1 = Shape(P[b + 20]);
    const int32_t* hShape2 = Shape(P[b + 18]);
    const int32_t* t2Shape = Shape(P[b + 13]);
    const int32_t* t4Shape = Shape(P[b + 15]);
    // fieldU enters every term only through its product with a remainder, so its low ten bits decide them.
    for (uint32_t u = 0; u < 1024; ++u) {
      const int32_t hWaves = At(hShape1, P[b + 17] + r(5) * u) + At(hShape2, P[b + 19] + r(7) * u);
      plan.columns[u][o] = Packed(hWaves, At(t2Shape, P[b + 7] + r(2) * u), At(t4Shape, r(2) * u - P[b + 17]));
    }
    octave.r0 = r(0);
    octave.r1 = r(1);
    octave.r5 = r(5);
    octave.r6 = r(6);
    octave.r8 = r(8);
    octave.vShape1 = Shape(P[b + 19]);
    octave.vPhase1 = P[b + 18];
    octave.vShape2 = Shape(P[b + 17]);
    octave.vPhase2 = P[b + 20];
    octave.t1Shape = Shape(P[b + 12]);
    octave.t3Shape = Shape(P[b + 14]);
    octave.t5Shape = Shape(P[b + 16]);
    octave.t1Kind = toolkit::ShapeOf(P[b + 12]);
    octave.t3Kind = toolkit::ShapeOf(P[b + 14]);
    octave.t5Kind = toolkit::ShapeOf(P[b + 16]);
    octave.p6 = P[b + 6];
    octave.p18 = P[b + 18];
  }
  plan.sine = Shape(0);
  plan.ridges = program.ridgeTable;
  for (int x = 0; x < kProfilePositions; ++x) {
    plan.ridgeTop[x] = plan.ridges[0][x];
    for (const auto& layer : plan.ridges) plan.ridgeTop[x] = std::min(plan.ridgeTop[x], layer[x]);
  }
  for (int c = 0; c < 3; ++c) plan.waterPhase[c] = static_cast<uint8_t>(P[100 + c]);
  plan.blueBias = 255 - static_cast<uint8_t>(P[20]);
}

void PrepareFieldRow(const LandPlan& plan, int32_t v, std::array<FieldRowTerms, 8>& terms) {
  const auto V = static_cast<uint32_t>(v);
  for (int o = 0; o < 8; ++o) {
    const LandPlan::Octave& octave = plan.octave[o];
    const auto r1 = static_cast<uint32_t>(octave.r1), r5 = static_cast<uint32_t>(octave.r5);
    terms[o].h = At(octave.vShape1, octave.vPhase1 + static_cast<uint32_t>(octave.r6) * V) +
                 At(octave.vShape2, octave.vPhase2 + static_cast<uint32_t>(octave.r8) * V);
    terms[o].t1Phase = static_cast<int32_t>(octave.p6 - r1 * V);
    terms[o].t3Phase = static_cast<int32_t>(r5 * V);
    terms[o].t5Phase = static_cast<int32_t>(r5 * V - octave.p18);
  }
}

void LandFieldsPortable(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field) {
  std::array<FieldRowTerms, 8> terms;
  PrepareFieldRow(plan, v, terms);
  for (int i = 0; i < count; ++i) {
    const auto U = static_cast<uint32_t>(u[i]);
    int32_t a = 0;
    for (int o = 0; o < 8; ++o) {
      const LandPlan::Octave& octave = plan.octave[o];
      const FieldRowTerms& row = terms[o];
      const auto columns = static_cast<int32_t>(plan.columns[U & 1023u][o]);
      const int32_t h = ((columns >> 21) + row.h) / 2;
      const int32_t t1 = At(octave.t1Shape, static_cast<uint32_t>(octave.r0) * U + row.t1Phase + h + a);
      const int32_t t2 = static_cast<int32_t>(static_cast<uint32_t>(columns) << 11) >> 22;
      const int32_t t3 = At(octave.t3Shape, static_cast<uint32_t>(row.t3Phase) + a - At(plan.sine, h));
      // The field stays within a few thousand, so the products are far inside 32 bits.
      const int32_t t4 = (static_cast<int32_t>(static_cast<uint32_t>(columns) << 22) >> 22) * a / 500;
      const int32_t t5 = At(octave.t5Shape, static_cast<uint32_t>(row.t5Phase) + h) * a / 500;
      a = (a - t1 + t2 + t3 + t4 + t5) / 3;
    }
    field[i] = a;
  }
}

void LandFields(const LandPlan& plan, int32_t v, const int32_t* u, int count, int32_t* field, Kernel kernel) {
  if (kernel.portable()) return LandFieldsPortable(plan, v, u, count, field);
  LandFieldsVector(plan, v, u, count, field, kernel);
}

void LandRow(const LandPlan& plan, int32_t y, uint8_t* rgb, Kernel kernel) {
  std::array<int32_t, kPictureWidth> xs, us, fields;
  int count = 0;
  const int32_t depth = LookOf(plan, y).depth;
  for (int32_t x = 0; x < kPictureWidth; ++x) {
    const int32_t layer = NearestLayer(plan, x, y);
    if (layer >= 0) {
      PutRidge(rgb, x, layer);  // a ridge stands in front of sky and discs
      continue;
    }
    xs[count] = x;
    us[count] = depth * (x - 320) / 256;  // planeX div 256
    ++count;
  }
  PlanePixels(plan, kernel, y, xs.data(), us.data(), count, fields.data(), rgb);
  if (y <= kWaterLine) return;

  // Where the water field is bright: the mirrored row's colour, at the real row's lateral coordinate.
  const int32_t mirrored = kWaterLine - 2 * (y - kWaterLine);
  std::array<int32_t, kPictureWidth> mirroredXs, mirroredUs, mirroredFields;
  int mirroredCount = 0;
  for (int i = 0; i < count; ++i) {
    if (fields[i] <= 500) continue;
    const int32_t layer = NearestLayer(plan, xs[i], mirrored);
    if (layer >= 0) {
      PutRidge(rgb, xs[i], layer);
      continue;
    }
    mirroredXs[mirroredCount] = xs[i];
    mirroredUs[mirroredCount] = us[i];
    ++mirroredCount;
  }
  PlanePixels(plan, kernel, mirrored, mirroredXs.data(), mirroredUs.data(), mirroredCount, mirroredFields.data(), rgb);
}

}  // namespace landgen
