/*
 * Fills the 64x64 tile from a plan that holds the bank's work done in advance. PrepareTilePlan
 * must run first, since it reads the bank and wave table that FillTile and FillTilePortable then
 * no longer consult. FillTile chooses between the portable loop and the vector form; the portable
 * loop carries one accumulator through six octaves and uses its low byte to pick the three
 * colours.
 */
#include "tilegen/tile_rows.h"

namespace tilegen {

namespace {

// The 16-bit reduction: the value modulo 65536, read as signed.
int32_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// The unsigned mask also brings negative phases into range: -1260 becomes 20.
inline int32_t At(const int32_t* shape, int32_t phase) { return shape[static_cast<uint32_t>(phase) & 255u]; }

}  // namespace

// The octaves' shape pointers lead into this same plan's shapes, so the plan must outlive the
// fill, and a copy would still point at the first plan.
void PrepareTilePlan(TilePlan& plan) {
  ProgramState& program = Program();
  const auto& P = program.paramBank;
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 256; ++i) plan.shapes[s][i] = program.waveTable.entry[s * 256 + i];
  }
  // The mask lets a negative entry select a shape: -1 picks shape 3.
  auto shape = [&](int32_t selector) { return plan.shapes[static_cast<uint32_t>(selector) & 3u].data(); };
  for (int32_t o = 0; o < 6; ++o) {
    const int32_t B = 20 * o, d = 7 - o, h = d / 2;
    auto p = [&](int k) -> int32_t { return P[B + k]; };
    auto rem = [&](int k, int32_t divisor) -> int32_t { return p(k) % divisor; };
    TilePlan::Octave& octave = plan.octave[o];
    octave.t1Shape = shape(p(16));
    octave.t2Shape = shape(p(12));
    octave.w13Shape = shape(p(13));
    octave.w16Shape = shape(p(16));
    octave.eFactor = rem(18, d) - 1;
    octave.t2AccFactor = rem(17, h) - 1;
    for (int32_t i = 0; i < kTileSize; ++i) {
      const int32_t four = 4 * i;
      octave.rowPair[i] = Wave(p(18), four + p(19)) + Wave(p(20), four + p(17));
      octave.rowT2[i] = four * rem(0, d) + p(6);
      octave.rowW13[i] = four * rem(2, d) + p(7);
      octave.rowW13Fixed[i] = Wave(p(13), four * rem(2, d) + p(17));
      octave.columnPair[i] = Wave(p(19), four + p(18)) + Wave(p(17), four + p(20));
      octave.columnT1[i] = four * rem(5, d) + p(10);
      octave.columnT2[i] = four * rem(1, d);
      octave.columnW16[i] = four * rem(5, d) + p(18);
    }
  }
  for (int c = 0; c < 3; ++c) {
    // Bank entries of -128..127 give offsets of -20..19, and the mask below wraps a negative sum.
    const int32_t offset = static_cast<int16_t>(P[103 + c] * 20) / 128;
    for (int32_t low = 0; low < 256; ++low) {
      plan.channel[c][low] = static_cast<int16_t>(Wave(0, (offset + low) & 255) * 64) / 128 + 64;
    }
  }
}

void FillTilePortable(const TilePlan& plan) {
  ProgramState& program = Program();
  for (int32_t r = 0; r < kTileSize; ++r) {
    for (int32_t c = 0; c < kTileSize; ++c) {
      // Starting from zero makes each texel independent of its neighbours, so the order of the
      // loops does not affect the colours.
      int32_t acc = 0;
      for (const TilePlan::Octave& octave : plan.octave) {
        const int32_t t = (octave.rowPair[r] + octave.columnPair[c]) / 2;
        const int32_t e = Wrap16(octave.eFactor * acc) / 3;
        const int32_t t1 = At(octave.t1Shape, octave.columnT1[c] - e);
        const int32_t t2 =
            Wrap16(At(octave.t2Shape, octave.rowT2[r] + t + octave.t2AccFactor * acc + octave.columnT2[c]) + acc);
        int32_t s = Wrap16(At(octave.w13Shape, octave.rowW13[r] + acc) + t2 + t1);
        s = Wrap16(s + Wrap16(octave.rowW13Fixed[r] * acc) / 80);
        s = Wrap16(s + Wrap16(At(octave.w16Shape, octave.columnW16[c] - t) * acc) / 80);
        acc = s / 3;
      }
      Texel& texel = program.tileTable.at(r, c);
      // Colours are stored one by one, because assigning a whole Texel would overwrite the spare
      // byte.
      texel.red = static_cast<uint8_t>(plan.channel[0][acc & 255]);
      texel.green = static_cast<uint8_t>(plan.channel[1][acc & 255]);
      texel.blue = static_cast<uint8_t>(plan.channel[2][acc & 255]);
    }
  }
}

void FillTile(const TilePlan& plan, toolkit::Kernel kernel) {
  if (kernel.portable()) return FillTilePortable(plan);
  FillTileVector(plan, kernel);
}

}  // namespace tilegen
