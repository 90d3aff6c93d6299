/*
 * Computes the scene row by row and pixel by pixel. BeginSceneRow puts a row's depth, lateral
 * cursor and colour terms in the shared ProgramState; ScenePixel then reads them, samples
 * PlaneTexture where the row is textured and moves the cursor one column on. The band colour and
 * the parameter bank outlive a row, so the result depends on which rows were set up before.
 */
#include "scenegen/scene_synthesis.h"

#include <algorithm>
#include <cstdlib>

#include "scenegen/horizon_profile.h"
#include "scenegen/scene_tables.h"

namespace scenegen {

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

// Logical shift right: the factors are never negative, but the shift is defined on the bits.
int32_t ShiftRight(int32_t value, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(value) >> bits); }

}  // namespace

void StartSceneRow(SceneState& state, int32_t y) {
  SceneRow& row = state.row;
  row.depth = 80000 / (std::abs(kHorizonRow - y) + 20);
  row.lateralCursor = row.depth * -320;
  if (y == kBandCaptureRow) {
    // The factors still hold the previous call's row: 249 top-down, 251 bottom-up.
    state.BandColour = {ShiftRight(row.RF, 2), ShiftRight(row.GF, 2), ShiftRight(row.BF, 2)};
  }
}

void SetRowColours(SceneState& state, const toolkit::SceneParamBank& P, int32_t y) {
  SceneRow& row = state.row;
  if (y < kHorizonRow) {
    // The sky's red and green grow toward the horizon.
    row.RO = row.GO = row.BO = 0;
    const int32_t a = P[21] & 255, b = P[22] & 255, c = P[20] & 255;
    const int32_t h = ShiftRight(a + b, 2);
    // h is at most 510 / 4 = 127, so the factors cannot fall below zero. With a = 200 and b = 100,
    // h is 75: both factors are 52 at row 0, and at row 160 green is 152 and red 102.
    row.GF = (a * y) / kHorizonRow + 127 - h;
    row.RF = (b * y) / kHorizonRow + 127 - h;
    row.BF = c;
  } else {
    // The ground fades from the band colour at the horizon to its base colour at the bottom.
    const Rgb& base = state.GroundBase;
    const Rgb& band = state.BandColour;
    row.RF = ((y - kHorizonRow) * base.red) / 160;
    row.GF = ((y - kHorizonRow) * base.green) / 160;
    row.BF = ((y - kHorizonRow) * base.blue) / 160;
    row.RO = ((kPictureHeight - y) * band.red) / 160;
    row.GO = ((kPictureHeight - y) * band.green) / 160;
    row.BO = ((kPictureHeight - y) * band.blue) / 160;
    // Replaces the depth from StartSceneRow, so the cursor is derived again; the + 1 keeps row 320
    // from dividing by zero.
    row.depth = 40000 / (y - kHorizonRow + 1);
    row.lateralCursor = row.depth * -320;
  }
}

void BeginSceneRow(int32_t y) {
  ProgramState& program = Program();
  StartSceneRow(program.scene, y);
  // Row 320 takes the ground branch of SetRowColours, which reads no bank entry, so the new set
  // reaches the sky's factors only in rows set up later.
  if (y == kHorizonRow) toolkit::NewParams(program.paramBank);
  SetRowColours(program.scene, program.paramBank, y);
}

Rgb ScenePixel(int32_t x, int32_t y) {
  ProgramState& program = Program();
  SceneRow& row = program.scene.row;
  // Division rounds toward zero where an arithmetic shift would round down: a cursor of -300 gives
  // -1, not -2.
  const int32_t lateral = row.lateralCursor / 256;
  Rgb colour = program.scene.BandColour;
  if (y > kHorizonRow || program.horizonProfile[x] > y) {
    const int32_t t = PlaneTexture(lateral, row.depth);
    const int32_t brightness = Wave(0, t) / 8 + 192;
    const int32_t blueBrightness = Wave(0, t + 128) / 8 + 192;
    colour = {Channel((brightness * row.RF) / 255 + row.RO), Channel((brightness * row.GF) / 255 + row.GO),
              Channel((blueBrightness * row.BF) / 255 + row.BO)};
  }
  // Flat band pixels advance the cursor too, or the texture to their right would shift.
  row.lateralCursor += row.depth;
  return colour;
}

int32_t PlaneTexture(int32_t lateral, int32_t depth) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  int32_t acc = 0;
  for (int32_t k = 0; k < 8; ++k) {
    // Octave 7 reads entries 140 to 160, which belong to the previous set, and octave 6 reads from
    // both sets. With d = 1 in octave 7, f is -1 there whatever the bank holds.
    const int32_t b = 20 * k, d = 8 - k;
    auto f = [&](int32_t j) { return P[b + j] % d - 1; };
    const int32_t T1 = Wave(P[b + 17], P[b + 20] + f(8) * depth);
    const int32_t T2 = Wave(P[b + 18], P[b + 19] + f(7) * lateral);
    const int32_t T3 = Wave(P[b + 19], P[b + 18] + f(6) * depth);
    const int32_t T4 = Wave(P[b + 20], P[b + 17] + f(5) * lateral);
    const int32_t s = (T1 + T2 + T3 + T4) / 2;
    const int32_t U1 = (Wave(P[b + 16], f(5) * depth - P[b + 18] + s) * acc) / 500;
    const int32_t U2 = (Wave(P[b + 15], f(2) * lateral - P[b + 17]) * acc) / 500;
    const int32_t U3 = Wave(0, s);
    const int32_t U4 = Wave(P[b + 14], f(5) * depth + acc - U3);
    const int32_t U5 = Wave(P[b + 13], P[b + 7] + f(2) * lateral);
    const int32_t U6 = Wave(P[b + 12], P[b + 6] + f(0) * lateral + s + acc - f(1) * depth);
    // The next octave takes acc into its phases and products, so the octaves cannot be reordered.
    acc = (acc - U6 + U5 + U4 + U2 + U1) / 3;
  }
  return acc;
}

}  // namespace scenegen
