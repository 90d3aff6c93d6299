/*
 * Builds a texture plan from a parameter bank and turns it into the RGB bytes of one scene row in
 * plain scalar code. The plan comes first and is reused across rows; each row then adds its depth
 * terms, and each textured pixel runs eight octaves in order, every octave feeding its accumulator
 * to the next. The final accumulator picks the brightness that the row's factors and offsets tint.
 * Callers enter through SceneRowPixels, which picks this form or a vector one.
 */
#include "scenegen/scene_rows.h"

#include <algorithm>

#include "scenegen/scene_tables.h"

namespace scenegen {

namespace {

using toolkit::At;

// Clamps before narrowing: 300 becomes 255, where the cast alone would wrap it to 44.
inline uint8_t Channel(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

void PrepareTexturePlan(TexturePlan& plan, const toolkit::SceneParamBank& P) {
  // The lateral terms are made a pixel at a time, all its octaves together as the kernel reads them, each
  // phase moved on by its step from one lateral coordinate to the next.
  struct LateralWaves {
    const int32_t* shape[4];  // T2, T4, U2, U5
    int32_t phase[5];         // theirs, and f(0) x lateral for U6
    int32_t step[5];
  };
  std::array<LateralWaves, 8> waves;
  for (int32_t k = 0; k < 8; ++k) {
    // Octave 7 starts at entry 140, so its b + 20 is entry 160, the last one read. The divisor d
    // falls from 8 to 1 and is never zero.
    const int32_t b = 20 * k, d = 8 - k;
    // An entry of 13 gives 13 % 8 - 1 = 4 in octave 0; in octave 7 the remainder is 0, so every f
    // is -1.
    auto f = [&](int32_t j) { return P[b + j] % d - 1; };
    TexturePlan::Octave& octave = plan.octave[k];
    octave.u1Shape = Shape(P[b + 16]);
    octave.u4Shape = Shape(P[b + 14]);
    octave.u6Shape = Shape(P[b + 12]);
    octave.u1Kind = toolkit::ShapeOf(P[b + 16]);
    octave.u4Kind = toolkit::ShapeOf(P[b + 14]);
    octave.u6Kind = toolkit::ShapeOf(P[b + 12]);
    octave.t1Shape = Shape(P[b + 17]);
    octave.t1Phase = P[b + 20];
    octave.t1Step = f(8);
    octave.t3Shape = Shape(P[b + 19]);
    octave.t3Phase = P[b + 18];
    octave.t3Step = f(6);
    octave.f1 = f(1);
    octave.f5 = f(5);
    octave.p6 = P[b + 6];
    octave.p18 = P[b + 18];
    waves[k] = {{Shape(P[b + 18]), Shape(P[b + 20]), Shape(P[b + 15]), Shape(P[b + 13])},
                {P[b + 19], P[b + 17], -P[b + 17], P[b + 7], 0},
                {f(7), f(5), f(2), f(2), f(0)}};
  }
  for (int32_t l = 0; l < kLateralPhases; ++l) {
    for (int32_t k = 0; k < 8; ++k) {
      LateralWaves& w = waves[k];
      const int32_t pairSum = At(w.shape[0], w.phase[0]) + At(w.shape[1], w.phase[1]);
      const int32_t u2 = At(w.shape[2], w.phase[2]), u5 = At(w.shape[3], w.phase[3]);
      // The low half is never negative, so shifting right by 16 gives the high value back even
      // below zero: -3 and phase 5 pack to -196603, which shifts to -3.
      plan.lateral[l][k] = {pairSum * 65536 + (w.phase[4] & 1023), u5 * 65536 + (u2 & 0xFFFF)};
      // Advancing after the store keeps entry l at start + l x step.
      for (int i = 0; i < 5; ++i) w.phase[i] += w.step[i];
    }
  }
  plan.sine = Shape(0);
  for (int32_t phase = 0; phase < kLateralPhases; ++phase) {
    plan.colourSines[phase] = At(plan.sine, phase) * 65536 + (At(plan.sine, phase + 128) & 0xFFFF);
  }
}

std::array<OctaveRowTerms, 8> RowTerms(const TexturePlan& plan, int32_t depth) {
  std::array<OctaveRowTerms, 8> terms;
  for (int o = 0; o < 8; ++o) {
    const TexturePlan::Octave& octave = plan.octave[o];
    terms[o].pairSum = At(octave.t1Shape, octave.t1Phase + octave.t1Step * depth) +
                       At(octave.t3Shape, octave.t3Phase + octave.t3Step * depth);
    terms[o].u1Phase = octave.f5 * depth - octave.p18;
    terms[o].u4Phase = octave.f5 * depth;
    // The lateral share of this phase is missing here; the pixel loop adds it from the packed
    // word.
    terms[o].u6Phase = octave.p6 - octave.f1 * depth;
  }
  return terms;
}

void SceneRowPixelsPortable(const TexturePlan& plan, const SceneRowInputs& in, uint8_t* rgb) {
  const SceneRow& row = in.row;
  const std::array<OctaveRowTerms, 8> terms = RowTerms(plan, row.depth);
  const bool allTextured = in.y > kHorizonRow;
  // Eight pixels side by side, so that their independent chains of look-ups overlap.
  constexpr int kLanes = 8;
  for (int32_t x0 = 0; x0 < kPictureWidth; x0 += kLanes, rgb += 3 * kLanes) {
    bool textured[kLanes];
    bool anyTextured = false;
    for (int lane = 0; lane < kLanes; ++lane) {
      // At or above the horizon row, a column is textured only where its outline value is greater
      // than y.
      textured[lane] = allTextured || (*in.profile)[x0 + lane] > in.y;
      anyTextured |= textured[lane];
    }
    int32_t acc[kLanes] = {}, phase[kLanes] = {};
    // A group with no textured pixel skips the octaves; in a mixed group all eight lanes run and
    // the band overwrites the untextured ones.
    if (anyTextured) {
      for (int lane = 0; lane < kLanes; ++lane) {
        // The division truncates toward zero, which a shift would not: -300 gives -1 and phase
        // 1023, not -2 and 1022.
        phase[lane] = ((row.lateralCursor + row.depth * (x0 + lane)) / 256) & (kLateralPhases - 1);
      }
      for (int o = 0; o < 8; ++o) {
        const TexturePlan::Octave& octave = plan.octave[o];
        const OctaveRowTerms term = terms[o];
        for (int lane = 0; lane < kLanes; ++lane) {
          const TexturePlan::Lateral& lateral = plan.lateral[phase[lane]][o];
          const int32_t a = acc[lane];
          const int32_t s = (term.pairSum + lateral.PairSum()) / 2;
          const int32_t U1 = (At(octave.u1Shape, term.u1Phase + s) * a) / 500;
          const int32_t U2 = (lateral.U2() * a) / 500;
          const int32_t U3 = At(plan.sine, s);
          const int32_t U4 = At(octave.u4Shape, term.u4Phase + a - U3);
          const int32_t U6 = At(octave.u6Shape, term.u6Phase + lateral.pairSumAndU6Phase + s + a);
          // a still holds the previous octave's result in every term, so the octaves cannot be
          // reordered.
          acc[lane] = (a - U6 + lateral.U5() + U4 + U2 + U1) / 3;
        }
      }
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      uint8_t* pixel = rgb + 3 * lane;
      if (!textured[lane]) {
        pixel[0] = static_cast<uint8_t>(in.band.red);
        pixel[1] = static_cast<uint8_t>(in.band.green);
        pixel[2] = static_cast<uint8_t>(in.band.blue);
        continue;
      }
      // A sine of 80 gives 202; with RF 255 and RO -20, red is 182.
      const int32_t brightness = At(plan.sine, acc[lane]) / 8 + 192;
      const int32_t blueBrightness = At(plan.sine, acc[lane] + 128) / 8 + 192;
      pixel[0] = Channel((brightness * row.RF) / 255 + row.RO);
      pixel[1] = Channel((brightness * row.GF) / 255 + row.GO);
      pixel[2] = Channel((blueBrightness * row.BF) / 255 + row.BO);
    }
  }
}

void SceneRowPixels(const TexturePlan& plan, const SceneRowInputs& inputs, uint8_t* rgb, toolkit::Kernel kernel) {
  if (kernel.portable()) return SceneRowPixelsPortable(plan, inputs, rgb);
  SceneRowPixelsVector(plan, inputs, rgb, kernel);
}

}  // namespace scenegen
