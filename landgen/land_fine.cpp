#include "landgen/land_fine.h"

#include <algorithm>
#include <cstdlib>

#include "landgen/ridge_table.h"
#include "toolkit/fine_grid.h"

namespace landgen {

namespace {

constexpr int32_t Wrap32(int64_t value) { return static_cast<int32_t>(value); }

// A look-up at a phase worked out in 64 bits. The fine phases lie far inside 32 bits (the plane coordinates below
// 2^20, the field within a few thousand, all times at most 16), so the narrowing keeps their remainder by the
// shape's phases, which is all that matters, as only the design's low ten bits do.
int32_t Look(const FineLandBank& fine, int32_t shape, int64_t phase) {
  return fine.waves.Wave(shape, Wrap32(phase));
}

int32_t Low8(const FineLandBank& fine, int32_t i) { return static_cast<uint8_t>(fine.bank[i]); }

// The design's depth of row y, the water's formula or the sky's as fine row `fineRow` lies.
int32_t PlaneDepth(int32_t y, bool water) {
  return water ? 10000 / (std::abs(kWaterLine - y) + 1) : 40000 / (std::abs(kSkyHorizon - y) + 1);
}

// The layers that cover fine pixel (x, y) and the nearest one's colour.
RidgeCoverage FineCoverage(const FineLandBank& fine, int32_t x, int32_t y) {
  RidgeCoverage coverage;
  if (y <= fine.scale * kRidgeTopRow || y >= fine.scale * kWaterLine) return coverage;
  for (int32_t layer = 0; layer < kRidgeLayers; ++layer) {
    if (fine.ridgeEdges[layer][x] < y) {
      coverage.colour = LayerColour(layer);
      ++coverage.layers;
    }
  }
  return coverage;
}

int16_t FineDiscShift(const FineLandBank& fine, int32_t x, int32_t y) {
  const int32_t K = fine.scale;
  auto sine = [&](int64_t phase) { return Look(fine, 0, phase); };
  auto field = [&] { return static_cast<int64_t>(FineOctaveField(fine, 4 * (x + 200 * K), 4 * (y + 200 * K))); };
  if (sine(x + 100 * K) + sine(y + 100 * K) > 970) {
    const int64_t value = std::abs(field());
    return static_cast<int16_t>(Wrap32(value * (1023 - sine(x + 100 * K) - sine(y + 200 * K))) / 400);
  }
  if (sine(x - 200 * K) + sine(y) > 800) {
    const int64_t value = std::abs(field() - 50);
    return static_cast<int16_t>(Wrap32(value * (1023 - sine(x - 200 * K) - sine(y))) / 400);
  }
  return 0;
}

struct FineColour {
  std::array<int16_t, 3> rgb{};
  int32_t field = 0;
  bool covered = false;
};

// PixelColour at fine (x, y), the field sampled at lateral u.
FineColour FinePixelColour(const FineLandBank& fine, int32_t x, int32_t y, int32_t u) {
  const int32_t K = fine.scale;
  const FineLandRowLook row = FineLandRowLookOf(fine, y);
  FineColour colour;
  const RidgeCoverage ridges = FineCoverage(fine, x, y);
  if (ridges.layers > 0) colour.rgb = {ridges.colour.red, ridges.colour.green, ridges.colour.blue};
  const int16_t discShift = FineDiscShift(fine, x, y);
  colour.covered = ridges.layers > 0;
  if (colour.covered && y <= K * kWaterLine) return colour;
  int32_t field = FineOctaveField(fine, u, row.depth);
  std::array<int32_t, 3> rgb;
  if (y < K * kTintChange) {
    field += discShift;
    const int32_t brightness = fine.waves.TableWave(0, field) / 8 + 192;  // K times the field in the refined table
    for (int c = 0; c < 3; ++c) rgb[c] = (brightness * row.weight[c]) / 255 + row.bias[c];
  } else {
    for (int c = 0; c < 3; ++c)
      rgb[c] = ((fine.waves.TableWave(0, Low8(fine, 100 + c) + field) / 4 + 128) * row.weight[c]) / 255 + row.bias[c];
  }
  for (int c = 0; c < 3; ++c) colour.rgb[c] = static_cast<int16_t>(std::clamp(rgb[c], 0, 255));
  colour.field = field;
  return colour;
}

}  // namespace

FineLandRowLook FineLandRowLookOf(const FineLandBank& fine, int32_t y) {
  const int32_t K = fine.scale;
  FineLandRowLook row{FineLandDepth(K, y)};
  if (y >= 0 && y <= K * kTintChange) {
    const int32_t span = K * kTintChange;
    row.weight = {(y * 255 + (span - y) * 20) / span, (y * 180 + (span - y) * 20) / span,
                  (y * 70 + (span - y) * 80) / span};
  } else if (y < K * kWaterLine) {
    row.bias = {0, 0, 255 - Low8(fine, 20)};  // and no weights, those of row 400
  }
  return row;
}

int32_t FineLandDepth(int32_t scale, int32_t y) {
  const bool water = y >= scale * kWaterLine;
  return toolkit::BetweenGridPoints(scale, y, [&](int32_t row) { return PlaneDepth(row, water); });
}

int32_t FineLandLateral(int32_t scale, int32_t depth, int32_t x) {
  return toolkit::BetweenGridPoints(scale, x, [&](int32_t c) { return (depth * (c - 320)) / (256 * scale); });
}

int32_t FineOctaveField(const FineLandBank& fine, int32_t u, int32_t v) {
  const auto& P = fine.bank;
  const int64_t K = fine.scale, U = u, V = v;
  int64_t a = 0;
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t n = 8 - o, b = 20 * o;
    auto r = [&](int32_t i) { return static_cast<int64_t>(P[b + i] % n); };
    auto look = [&](int32_t shape, int64_t phase) { return static_cast<int64_t>(Look(fine, shape, phase)); };
    const int64_t h = (look(P[b + 20], K * P[b + 17] + r(5) * U) + look(P[b + 19], K * P[b + 18] + r(6) * V) +
                       look(P[b + 18], K * P[b + 19] + r(7) * U) + look(P[b + 17], K * P[b + 20] + r(8) * V)) /
                      2;
    const int64_t t1 = look(P[b + 12], K * (P[b + 6] + h + a) + r(0) * U - r(1) * V);
    const int64_t t2 = look(P[b + 13], K * P[b + 7] + r(2) * U);
    const int64_t t3 = look(P[b + 14], r(5) * V + K * (a - fine.waves.TableWave(0, Wrap32(h))));
    const int64_t t4 = Wrap32(look(P[b + 15], r(2) * U - K * P[b + 17]) * a) / 500;
    const int64_t t5 = Wrap32(look(P[b + 16], r(5) * V + K * (h - P[b + 18])) * a) / 500;
    a = Wrap32(a - t1 + t2 + t3 + t4 + t5) / 3;
  }
  return static_cast<int32_t>(a);
}

FineLandBank MakeFineLandBank(const toolkit::LandParamBank& bank, int32_t scale) {
  ProgramState& program = Program();
  FineLandBank fine{toolkit::RefineWaveTable(program.waveTable, scale), bank, scale, {}, {}};
  const auto& P = fine.bank;
  const int32_t K = scale;
  for (int32_t layer = 0; layer < kRidgeLayers; ++layer) {
    std::vector<int32_t>& edges = fine.ridgeEdges[layer];
    edges.resize(static_cast<std::size_t>(FineLandWidth(K)));
    for (int32_t x = 0; x < FineLandWidth(K); ++x) {
      int32_t f = 0;
      for (int32_t k = 0; k < 6; ++k) {
        const int32_t base = 8 * layer + k;
        int32_t step[4], phase[4];
        for (int32_t j = 0; j < 4; ++j) {
          const int32_t divisor = 9 - P[base + 20 + j] % (layer + 1);
          step[j] = (6 - k) * (P[base + 10 + j] % divisor + 1);
          phase[j] = K * P[base + j];
        }
        f = (Look(fine, 0, step[0] * x + phase[0]) + f + Look(fine, 1, step[1] * x + phase[1]) +
             Look(fine, 3, step[2] * x + phase[2] + K * f) + Look(fine, 2, step[3] * x + phase[3])) /
            3;
      }
      // The row K times finer, ((f + 200) (layer + 1)) K / 80 + (300 + layer) K, taken where at the design's
      // positions it lies in the K fine rows from K times the design's row (which truncates toward zero).
      const int32_t part = (f + 200) * (layer + 1);
      const int32_t row = part >= 0 ? (part * K) / 80 : (part * K) / 80 + (K - 1);
      edges[x] = row + (300 + layer) * K;
    }
  }
  PrepareFineLandPlan(fine);
  return fine;
}

std::array<uint8_t, 3> FineLandPixel(const FineLandBank& fine, int32_t x, int32_t y) {
  const int32_t K = fine.scale;
  const int32_t u = FineLandLateral(K, FineLandDepth(K, y), x);
  FineColour colour = FinePixelColour(fine, x, y, u);
  if (y > K * kWaterLine && colour.field > 500) {
    // The mirrored row's weights, depth, ridges and discs, at the real row's lateral coordinate.
    colour = FinePixelColour(fine, x, K * kWaterLine - 2 * (y - K * kWaterLine), u);
  }
  return {static_cast<uint8_t>(colour.rgb[0]), static_cast<uint8_t>(colour.rgb[1]), static_cast<uint8_t>(colour.rgb[2])};
}

}  // namespace landgen
