#include "landgen/land_synthesis.h"

#include <algorithm>
#include <cstdlib>

#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"

namespace landgen {

namespace {

// The field's arithmetic wraps at 32 bits; 64-bit intermediates keep it defined, the narrowing wraps.
constexpr int32_t Wrap32(int64_t value) { return static_cast<int32_t>(value); }

// The low byte of a bank entry as an unsigned number 0..255.
int32_t Low8(int32_t i) { return static_cast<uint8_t>(Program().paramBank[i]); }

// Samples the field at (u, v) with a fresh accumulator; fieldU and fieldV are set aside and put back.
int32_t FieldAt(int32_t u, int32_t v) {
  ProgramState& program = Program();
  ColourState& s = program.colourState;
  const int32_t keptU = s.fieldU, keptV = s.fieldV;
  s.fieldU = u;
  s.fieldV = v;
  s.paramBase = 0;
  s.fieldValue = 0;
  OctaveField();
  s.fieldU = keptU;
  s.fieldV = keptV;
  return s.fieldValue;
}

// The sky texture's shift inside the disc that covers (x, y), or 0 outside both; disc A wins where both would.
int16_t DiscShift(int32_t x, int32_t y) {
  if (Wave(0, x + 100) + Wave(0, y + 100) > 970) {
    const int64_t field = std::abs(static_cast<int64_t>(FieldAt((x + 200) * 4, (y + 200) * 4)));
    // The factor reads the sine at y + 200, although the test reads it at y + 100.
    return static_cast<int16_t>(Wrap32(field * (1023 - Wave(0, x + 100) - Wave(0, y + 200))) / 400);
  }
  if (Wave(0, x - 200) + Wave(0, y) > 800) {
    const int64_t field = std::abs(static_cast<int64_t>(FieldAt((x + 200) * 4, (y + 200) * 4)) - 50);
    return static_cast<int16_t>(Wrap32(field * (1023 - Wave(0, x - 200) - Wave(0, y))) / 400);
  }
  return 0;
}

}  // namespace

void OctaveField() {
  ProgramState& program = Program();
  ColourState& s = program.colourState;
  const auto& P = program.paramBank;
  const int64_t U = s.fieldU, V = s.fieldV;
  for (int32_t o = 0; o < 8; ++o) {
    const int32_t n = 8 - o, b = s.paramBase;
    const int64_t a = s.fieldValue;
    auto r = [&](int32_t i) { return static_cast<int64_t>(P[b + i] % n); };
    const int32_t h = (Wave(P[b + 20], Wrap32(P[b + 17] + r(5) * U)) + Wave(P[b + 19], Wrap32(P[b + 18] + r(6) * V)) +
                       Wave(P[b + 18], Wrap32(P[b + 19] + r(7) * U)) + Wave(P[b + 17], Wrap32(P[b + 20] + r(8) * V))) /
                      2;
    const int64_t t1 = Wave(P[b + 12], Wrap32(P[b + 6] + r(0) * U + h + a - r(1) * V));
    const int64_t t2 = Wave(P[b + 13], Wrap32(P[b + 7] + r(2) * U));
    const int64_t t3 = Wave(P[b + 14], Wrap32(r(5) * V + a - Wave(0, h)));
    // Each product is truncated on its own before the sum.
    const int64_t t4 = Wrap32(Wave(P[b + 15], Wrap32(r(2) * U - P[b + 17])) * a) / 500;
    const int64_t t5 = Wrap32(Wave(P[b + 16], Wrap32(r(5) * V - P[b + 18] + h)) * a) / 500;
    s.fieldValue = Wrap32(a - t1 + t2 + t3 + t4 + t5) / 3;
    s.paramBase = b + 20;
  }
}

void RowSetup() {
  ProgramState& program = Program();
  ColourState& s = program.colourState;
  const int32_t y = s.row;
  s.skyBias = {0, 0, 255 - Low8(20)};
  s.fieldV = 40000 / (std::abs(kSkyHorizon - y) + 1);
  s.planeX = s.fieldV * -320;
  if (y >= 0 && y <= kTintChange) {
    // From (20, 20, 80) at the top to (255, 180, 70) at row 320.
    s.skyBias = {0, 0, 0};
    s.skyWeight = {(y * 255 + (kTintChange - y) * 20) / kTintChange, (y * 180 + (kTintChange - y) * 20) / kTintChange,
                   (y * 70 + (kTintChange - y) * 80) / kTintChange};
  } else if (y >= kWaterLine && y <= kPictureHeight) {
    s.skyWeight = {0, 0, 0};
    s.skyBias = {0, 0, 0};
    s.fieldV = 10000 / (std::abs(kWaterLine - y) + 1);
    s.planeX = s.fieldV * -320;
  }
  // Rows 321..399 keep the previous weights: those of row 400, as every picture is drawn from the bottom up.
}

void PixelColour(int32_t x) {
  ProgramState& program = Program();
  ColourState& s = program.colourState;
  const int32_t y = s.row;
  s.discShift = 0;
  s.layerHits = -1;
  const RidgeCoverage ridges = CoverageAt(x, y);
  if (ridges.layers > 0) {
    s.pixelRgb = {ridges.colour.red, ridges.colour.green, ridges.colour.blue};
    s.layerHits += ridges.layers;
  }
  s.discShift = DiscShift(x, y);
  // A ridge stands in front of sky and discs, unclamped.
  if (s.layerHits != -1 && y <= kWaterLine) return;

  s.fieldU = s.planeX / 256;
  s.paramBase = 0;
  s.fieldValue = 0;
  OctaveField();
  std::array<int32_t, 3> rgb;
  if (y < kTintChange) {
    s.fieldValue += s.discShift;
    const int32_t brightness = Wave(0, s.fieldValue) / 8 + 192;
    for (int c = 0; c < 3; ++c) rgb[c] = (brightness * s.skyWeight[c]) / 255 + s.skyBias[c];
  } else {
    for (int c = 0; c < 3; ++c)
      rgb[c] = ((Wave(0, Low8(100 + c) + s.fieldValue) / 4 + 128) * s.skyWeight[c]) / 255 + s.skyBias[c];
  }
  for (int c = 0; c < 3; ++c) s.pixelRgb[c] = static_cast<int16_t>(std::clamp(rgb[c], 0, 255));
}

void ReflectPixel(int32_t x) {
  ProgramState& program = Program();
  ColourState& s = program.colourState;
  const int32_t realRow = s.row;
  if (realRow <= kWaterLine || s.fieldValue <= 500) return;
  // The mirrored row's weights, depth, ridges and discs, at the real row's lateral coordinate.
  const int32_t keptPlaneX = s.planeX;
  s.row = kWaterLine - 2 * (realRow - kWaterLine);
  RowSetup();
  s.planeX = keptPlaneX;
  PixelColour(x);
  s.row = realRow;
  RowSetup();
  s.planeX = keptPlaneX;
}

}  // namespace landgen
