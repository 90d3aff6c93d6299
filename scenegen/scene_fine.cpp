/*
 * Draws rows of a scene K times finer as red, green, blue bytes. A pass builds the outline from
 * its first bank, records the live bank and band colour row by row, and later hands a fine row its
 * design row's inputs. The row form works out the depth terms once, takes lateral terms from the
 * bank's plan, and runs eight octaves feeding one accumulator, which picks a pixel's brightnesses.
 * The single-pixel functions do the same sums directly; both need the same truncating divisions to
 * agree to the byte. Recording changes the pass, so it must end before other threads compute rows.
 */
#include "scenegen/scene_fine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

#include "toolkit/fast/row_scratch.h"
#include "toolkit/fine_grid.h"

namespace scenegen {

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

// The design's depth of row y, its formula extended one row past either plane so that the last fine rows of each
// have a row to go toward.
int32_t PlaneDepth(int32_t y, bool sky) {
  // The side is passed in, not told from y, because both formulas are asked for the horizon row
  // itself: the sky's gives 80000 / 20 = 4000 there, the ground's 40000 / 1 = 40000.
  return sky ? 80000 / (std::abs(kHorizonRow - y) + 20) : 40000 / (y - kHorizonRow + 1);
}

// The colour factors and offsets of fine row y, linear in it: at y = K y' exactly the design's of row y'.
SceneRow FineRowColours(const toolkit::SceneParamBank& P, const FineSceneRowInputs& inputs, int32_t scale) {
  const int32_t K = scale, y = inputs.y;
  SceneRow row;
  if (y < K * kHorizonRow) {
    const int32_t a = P[21] & 255, b = P[22] & 255, c = P[20] & 255;
    // a + b is at most 510, so h is at most 127 and neither factor starts below 0 at the top row.
    const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(a + b) >> 2);
    row.GF = (a * y) / (K * kHorizonRow) + 127 - h;
    row.RF = (b * y) / (K * kHorizonRow) + 127 - h;
    row.BF = c;
  } else {
    const Rgb& base = inputs.groundBase;
    const Rgb& band = inputs.band;
    row.RF = ((y - K * kHorizonRow) * base.red) / (160 * K);
    row.GF = ((y - K * kHorizonRow) * base.green) / (160 * K);
    row.BF = ((y - K * kHorizonRow) * base.blue) / (160 * K);
    // The band colour fades out toward the picture's bottom while the ground base, in the factors
    // above, fades in from the horizon.
    row.RO = ((K * kPictureHeight - y) * band.red) / (160 * K);
    row.GO = ((K * kPictureHeight - y) * band.green) / (160 * K);
    row.BO = ((K * kPictureHeight - y) * band.blue) / (160 * K);
  }
  row.depth = FineDepth(scale, y);
  return row;
}

// t is a phase of the unrefined table, so it is not multiplied by the scale. The clamp matters: a
// wave of 512 gives brightness 512 / 8 + 192 = 256, which takes a factor of 255 to 256 even before
// the offset is added.
Rgb Colour(const FineSceneBank& fine, const SceneRow& row, int32_t t) {
  const int32_t brightness = fine.waves.TableWave(0, t) / 8 + 192;
  const int32_t blueBrightness = fine.waves.TableWave(0, t + 128) / 8 + 192;
  return {Channel((brightness * row.RF) / 255 + row.RO), Channel((brightness * row.GF) / 255 + row.GO),
          Channel((blueBrightness * row.BF) / 255 + row.BO)};
}

bool Textured(const FineSceneRowInputs& inputs, int32_t scale, int32_t x) {
  // Fine row K * kHorizonRow itself still goes by the outline, as the comparison is strict. Rows
  // below it never read the profile; between outline and horizon the flat band shows.
  return inputs.y > scale * kHorizonRow || (*inputs.profile)[x] > inputs.y;
}

// The lateral terms are made an octave at a time along every lateral coordinate, each phase kept reduced and
// moved on by its step, which is smaller than the refined phases, from one coordinate to the next.
void PrepareFineTexturePlan(FineTexturePlan& plan, const toolkit::FineWaveTable& waves,
                            const toolkit::SceneParamBank& P, int32_t K) {
  const int32_t phases = waves.phases;
  plan.lateral.resize(static_cast<std::size_t>(phases));
  for (int32_t k = 0; k < 8; ++k) {
    // Octaves overlap by one entry: P[b + 20] is the next octave's P[b], so the last octave reads
    // as far as P[160].
    const int32_t b = 20 * k, d = 8 - k;
    // The divisor d falls from 8 to 1, so in the last octave each remainder is 0 and each step -1.
    auto f = [&](int32_t j) { return P[b + j] % d - 1; };
    FineTexturePlan::Octave& octave = plan.octave[k];
    octave.u1Kind = toolkit::ShapeOf(P[b + 16]);
    octave.u4Kind = toolkit::ShapeOf(P[b + 14]);
    octave.u6Kind = toolkit::ShapeOf(P[b + 12]);
    octave.t1Kind = toolkit::ShapeOf(P[b + 17]);
    octave.t1Phase = K * P[b + 20];
    octave.t1Step = f(8);
    octave.t3Kind = toolkit::ShapeOf(P[b + 19]);
    octave.t3Phase = K * P[b + 18];
    octave.t3Step = f(6);
    octave.f1 = f(1);
    octave.f5 = f(5);
    octave.p6 = K * P[b + 6];
    octave.p18 = K * P[b + 18];
    // T2, T4, U2, U5, and f(0) x lateral for U6.
    const int32_t* shape[4] = {waves.Shape(P[b + 18]), waves.Shape(P[b + 20]), waves.Shape(P[b + 15]),
                               waves.Shape(P[b + 13])};
    // Entry i of start and step belong together, and the first four also go with shape[i]; the
    // fifth is a bare phase with no shape to look up.
    const int32_t start[5] = {K * P[b + 19], K * P[b + 17], -K * P[b + 17], K * P[b + 7], 0};
    const int32_t step[5] = {f(7), f(5), f(2), f(2), f(0)};
    int32_t phase[5], forward[5];
    for (int i = 0; i < 5; ++i) {
      phase[i] = static_cast<int32_t>(waves.reduce(start[i]));
      // A negative step becomes its forward equivalent, so one subtraction is enough to wrap. With
      // 2048 phases, -1 becomes 2047, and phase 5 moves to 2052 - 2048 = 4.
      forward[i] = static_cast<int32_t>(waves.reduce(step[i]));
    }
    for (int32_t l = 0; l < phases; ++l) {
      const int32_t pairSum = shape[0][phase[0]] + shape[1][phase[1]];
      const int32_t u2 = shape[2][phase[2]], u5 = shape[3][phase[3]];
      // The low half must not be negative, or it would borrow from the high one: phase[4] is
      // already reduced and u2 is masked. For u5 = 3 and u2 = -2 the word is 196608 + 65534;
      // shifting it gives 3 again, and its low half read as signed gives -2.
      plan.lateral[l][k] = {static_cast<int32_t>(static_cast<uint32_t>(pairSum) << 16) + phase[4],
                            static_cast<int32_t>(static_cast<uint32_t>(u5) << 16) + (u2 & 0xFFFF)};
      for (int i = 0; i < 5; ++i) {
        phase[i] += forward[i];
        if (phase[i] >= phases) phase[i] -= phases;
      }
    }
  }
  const int32_t* sine = waves.TableShape(0);
  const int32_t mask = waves.tablePhases - 1;
  for (int32_t phase = 0; phase < waves.tablePhases; ++phase) {
    plan.colourSines[phase] = static_cast<int32_t>(static_cast<uint32_t>(sine[phase]) << 16) +
                              (sine[(phase + 128) & mask] & 0xFFFF);
  }
}

}  // namespace

// Each call starts a new, empty plan, so two calls with equal banks would prepare two plans; only
// copies of one result share theirs.
FineSceneBank MakeFineSceneBank(const toolkit::SceneParamBank& bank, int32_t scale) {
  ProgramState& program = Program();
  return {toolkit::RefineWaveTable(program.waveTable, scale), bank, scale};
}

const FineTexturePlan& FineSceneBank::Plan() const {
  // Concurrent callers wait here until the plan is ready. Should the preparation throw, for
  // instance when the table cannot be allocated, the flag stays unset and the next caller tries
  // again.
  std::call_once(planOnce->made, [this] { PrepareFineTexturePlan(planOnce->plan, waves, bank, scale); });
  return planOnce->plan;
}

int32_t FineDepth(int32_t scale, int32_t y) {
  const bool sky = y < scale * kHorizonRow;
  // The side is settled once for both rows of the line. At K = 2 the first ground row has depth 2
  // * 40000 = 80000, the next lies halfway to 2 * 20000, at 60000. The last sky row goes from 3809
  // toward 4000, giving 7809, not toward the ground's 40000.
  return toolkit::BetweenGridPoints(scale, y, [&](int32_t row) { return PlaneDepth(row, sky); });
}

int32_t FineLateral(int32_t scale, int32_t depth, int32_t x) {
  // The design's lateral of the columns either side, from the fine depth: at the design's rows, where the
  // depth is K times the design's, exactly the design's truncated quotient.
  return toolkit::BetweenGridPoints(scale, x, [&](int32_t c) { return (depth * (c - 320)) / (256 * scale); });
}

// Each octave bends the next: acc scales U1 and U2 and shifts the phases of U4 and U6. It starts
// at 0, so the first octave's U1 and U2 vanish. The row forms split these phases into row, column
// and pixel parts, so a change here has to be made in the plan and in those forms too.
int32_t FinePlaneTexture(const FineSceneBank& fine, int32_t lateral, int32_t depth) {
  const auto& P = fine.bank;
  const int32_t K = fine.scale;
  auto wave = [&fine](int32_t shape, int32_t phase) { return fine.waves.Wave(shape, phase); };
  int32_t acc = 0;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t b = 20 * k, d = 8 - k;
    auto f = [&](int32_t j) { return P[b + j] % d - 1; };
    const int32_t T1 = wave(P[b + 17], K * P[b + 20] + f(8) * depth);
    const int32_t T2 = wave(P[b + 18], K * P[b + 19] + f(7) * lateral);
    const int32_t T3 = wave(P[b + 19], K * P[b + 18] + f(6) * depth);
    const int32_t T4 = wave(P[b + 20], K * P[b + 17] + f(5) * lateral);
    const int32_t s = (T1 + T2 + T3 + T4) / 2;
    // acc / 500 acts as the wave's gain, but the product is taken first to keep its precision: a
    // wave of 400 with acc 250 gives 200.
    const int32_t U1 = (wave(P[b + 16], f(5) * depth + K * (s - P[b + 18])) * acc) / 500;
    const int32_t U2 = (wave(P[b + 15], f(2) * lateral - K * P[b + 17]) * acc) / 500;
    const int32_t U3 = fine.waves.TableWave(0, s);  // K s in the refined table
    const int32_t U4 = wave(P[b + 14], f(5) * depth + K * (acc - U3));
    const int32_t U5 = wave(P[b + 13], K * P[b + 7] + f(2) * lateral);
    const int32_t U6 = wave(P[b + 12], f(0) * lateral - f(1) * depth + K * (P[b + 6] + s + acc));
    acc = (acc - U6 + U5 + U4 + U2 + U1) / 3;
  }
  return acc;
}

FineHorizonProfile BuildFineHorizonProfile(const FineSceneBank& fine) {
  const auto& P = fine.bank;
  const int32_t K = fine.scale;
  const int32_t rootStep = P[139] & 7, sineStep = P[137] & 7;
  FineHorizonProfile profile(static_cast<std::size_t>(FineSceneWidth(K)));
  for (int32_t x = 0; x < FineSceneWidth(K); ++x) {
    int32_t acc = 0;
    for (int32_t k = 0; k < 4; ++k) {
      // m comes from the fine column and so is not multiplied by K, unlike the bank's entries and
      // acc. Its factor runs 5, 4, 3, 2 over the octaves.
      const int32_t m = x * (5 - k);
      const int32_t A = fine.waves.Wave(2, K * (P[130] - acc) + 2 * m);
      const int32_t B = fine.waves.Wave(3, K * P[129] + rootStep * m);
      const int32_t C = fine.waves.Wave(1, K * P[128] + 7 * m);
      const int32_t D = fine.waves.Wave(0, sineStep * m + K * (acc - P[127]));
      acc = (D + acc + C + B + A) / 3;
    }
    // The row K times finer, (acc + 512) K / 32 + 280 K, taken where at the design's columns it lies in the K
    // fine rows up to K times the design's row (which truncates toward zero), so that the design's rows above its
    // row, and only those, lie above it.
    const int32_t part = acc + 512;
    // For K = 4 and part = 12 this gives 1 - 3 = -2, hence row 1118: fine row 1116, design row
    // 279, lies above it and 1120, design row 280, does not, just as with the design's own outline
    // row 280. A negative part needs no shift, since truncation already rounds it up toward zero.
    const int32_t fine = part >= 0 ? (part * K) / 32 - (K - 1) : (part * K) / 32;
    profile[x] = fine + 280 * K;
  }
  return profile;
}

Rgb FineScenePixel(const FineSceneBank& bank, const FineSceneRowInputs& inputs, int32_t x) {
  // Everything is worked out afresh for the one pixel, with no plan and no value carried over from
  // a neighbour, which is what makes it a check on the row forms.
  const SceneRow row = FineRowColours(bank.bank, inputs, bank.scale);
  if (!Textured(inputs, bank.scale, x)) return inputs.band;
  return Colour(bank, row, FinePlaneTexture(bank, FineLateral(bank.scale, row.depth, x), row.depth));
}

void FineLateralsOfRow(int32_t scale, int32_t depth, int32_t* lateral) {
  // FineLateral column by column: the design's lateral of each column once, the line to the next between.
  auto designLateral = [&](int32_t c) { return (depth * (c - 320)) / (256 * scale); };
  int32_t from = designLateral(0);
  for (int32_t c = 0; c < kPictureWidth; ++c) {
    // The last column goes toward column kPictureWidth, one past the picture.
    const int32_t to = designLateral(c + 1);
    // For K = 4, from = 3 and to = 5 this writes 12, 14, 16, 18, and the next column starts at 20.
    // In all it fills kPictureWidth * scale entries, which the caller must provide.
    for (int32_t within = 0, value = scale * from; within < scale; ++within, value += to - from) *lateral++ = value;
    from = to;
  }
}

void PrepareFineSceneRow(const FineSceneBank& fine, const FineSceneRowInputs& inputs, FineSceneRowTerms& terms) {
  terms.row = FineRowColours(fine.bank, inputs, fine.scale);
  const int32_t depth = terms.row.depth;
  // The first row of a bank may build the plan here, or wait for the thread that is building it.
  const FineTexturePlan& plan = fine.Plan();
  for (int o = 0; o < 8; ++o) {
    const FineTexturePlan::Octave& octave = plan.octave[o];
    terms.pairSum[o] = fine.waves.Wave(octave.t1Kind, octave.t1Phase + octave.t1Step * depth) +
                       fine.waves.Wave(octave.t3Kind, octave.t3Phase + octave.t3Step * depth);
    // These phases are left unreduced and incomplete: the parts that hang on s, acc or the lateral
    // are added for each pixel.
    terms.u1Phase[o] = octave.f5 * depth - octave.p18;
    terms.u4Phase[o] = octave.f5 * depth;
    terms.u6Phase[o] = octave.p6 - octave.f1 * depth;
  }
}

void FineSceneRowPortable(const FineSceneBank& fine, const FineSceneRowInputs& inputs, uint8_t* rgb) {
  const FineTexturePlan& plan = fine.Plan();
  const toolkit::FineWaveTable& waves = fine.waves;
  const int32_t K = fine.scale, width = FineSceneWidth(K);
  FineSceneRowTerms terms;
  PrepareFineSceneRow(fine, inputs, terms);
  const SceneRow& row = terms.row;
  toolkit::RowScratch<int32_t> lateral(static_cast<std::size_t>(width));
  FineLateralsOfRow(K, row.depth, lateral.data());
  std::array<const int32_t*, 8> u1Shape, u4Shape, u6Shape;
  for (int o = 0; o < 8; ++o) {
    u1Shape[o] = waves.Shape(plan.octave[o].u1Kind);
    u4Shape[o] = waves.Shape(plan.octave[o].u4Kind);
    u6Shape[o] = waves.Shape(plan.octave[o].u6Kind);
  }
  const int32_t* sine = waves.TableShape(0);
  const uint32_t sineMask = static_cast<uint32_t>(waves.tablePhases - 1);
  // Eight pixels side by side, so that their independent chains of look-ups overlap.
  constexpr int kLanes = 8;
  // The width is a multiple of 640, so groups of eight fill it exactly and no remainder needs
  // handling.
  for (int32_t x0 = 0; x0 < width; x0 += kLanes, rgb += 3 * kLanes) {
    bool textured[kLanes];
    bool anyTextured = false;
    for (int lane = 0; lane < kLanes; ++lane) {
      textured[lane] = Textured(inputs, K, x0 + lane);
      anyTextured |= textured[lane];
    }
    int32_t acc[kLanes] = {};
    // A group wholly in the band skips the texture. If even one lane is textured all eight are
    // computed, and the choice is made again for each pixel when it is stored.
    if (anyTextured) {
      const FineTexturePlan::LateralOctaves* laterals[kLanes];
      // The lateral enters the phases only times whole numbers, so coordinates that differ by a
      // multiple of the refined phases share one table entry, negative ones included.
      for (int lane = 0; lane < kLanes; ++lane) laterals[lane] = &plan.lateral[waves.reduce(lateral[x0 + lane])];
      for (int o = 0; o < 8; ++o) {
        for (int lane = 0; lane < kLanes; ++lane) {
          const FineTexturePlan::Lateral& l = (*laterals[lane])[o];
          const int32_t a = acc[lane];
          const int32_t s = (terms.pairSum[o] + l.PairSum()) / 2;
          const int32_t U1 = (waves.At(u1Shape[o], terms.u1Phase[o] + K * s) * a) / 500;
          const int32_t U2 = (l.U2() * a) / 500;
          // Masking as unsigned wraps negative phases too: -1 lands on the table's last phase.
          const int32_t U3 = sine[static_cast<uint32_t>(s) & sineMask];
          const int32_t U4 = waves.At(u4Shape[o], terms.u4Phase[o] + K * (a - U3));
          const int32_t U6 = waves.At(u6Shape[o], terms.u6Phase[o] + l.U6Phase() + K * (s + a));
          // The terms are summed before the single division, as in FinePlaneTexture; dividing them
          // apart would truncate differently.
          acc[lane] = (a - U6 + l.U5() + U4 + U2 + U1) / 3;
        }
      }
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      uint8_t* pixel = rgb + 3 * lane;
      Rgb colour = inputs.band;
      if (textured[lane]) {
        const int32_t sines = plan.colourSines[static_cast<uint32_t>(acc[lane]) & sineMask];
        // The shift keeps the sign of the high half; the low half has to be cast to 16 bits to get
        // its sign back.
        const int32_t brightness = (sines >> 16) / 8 + 192;
        const int32_t blueBrightness = static_cast<int16_t>(sines & 0xFFFF) / 8 + 192;
        colour = {Channel((brightness * row.RF) / 255 + row.RO), Channel((brightness * row.GF) / 255 + row.GO),
                  Channel((blueBrightness * row.BF) / 255 + row.BO)};
      }
      pixel[0] = static_cast<uint8_t>(colour.red);
      pixel[1] = static_cast<uint8_t>(colour.green);
      pixel[2] = static_cast<uint8_t>(colour.blue);
    }
  }
}

void FineSceneRow(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb, toolkit::Kernel kernel) {
  if (kernel.portable()) return FineSceneRowPortable(bank, inputs, rgb);
  FineSceneRowVector(bank, inputs, rgb, kernel);
}

FineScenePass::FineScenePass(int32_t scale, const toolkit::SceneParamBank& outlineBank, const Rgb& groundBase)
    : scale_(scale), groundBase_(groundBase) {
  banks_.push_back(MakeFineSceneBank(outlineBank, scale));
  profile_ = BuildFineHorizonProfile(banks_.front());
  // The array starts out as zeros, which would name bank 0; -1 marks a row as not yet recorded.
  bankOf_.fill(-1);
}

// Reads the program's live bank and band colour, so it must run before either moves on to a later
// row. y indexes the arrays unchecked and must be a design row, 0 to kPictureHeight - 1.
void FineScenePass::RecordRow(int32_t y) {
  ProgramState& program = Program();
  const auto& live = program.paramBank.P;
  auto same = [&live](const FineSceneBank& fine) { return fine.bank.P == live; };
  // Rows with equal parameters share a bank, and so its refined table and plan, instead of each
  // making their own.
  auto found = std::find_if(banks_.begin(), banks_.end(), same);
  if (found == banks_.end()) {
    banks_.push_back(MakeFineSceneBank(program.paramBank, scale_));
    // push_back may move the banks and leave the old iterator dangling, so it is taken anew.
    found = banks_.end() - 1;
  }
  // The index is kept in 8 signed bits, which leaves room for 128 different banks in a pass.
  bankOf_[y] = static_cast<int8_t>(found - banks_.begin());
  band_[y] = program.scene.BandColour;
}

void FineScenePass::Row(int32_t y, uint8_t* rgb, toolkit::Kernel kernel) const {
  // A negative row would truncate to row 0.
  const int32_t row = y < 0 ? -1 : y / scale_;
  // The range is tested before bankOf_ is indexed. At K = 4, fine rows 8 to 11 all take the bank
  // and band of design row 2.
  if (row < 0 || row >= kPictureHeight || bankOf_[row] < 0) throw std::out_of_range("a fine row of no recorded row");
  FineSceneRow(banks_[bankOf_[row]], {y, band_[row], groundBase_, &profile_}, rgb, kernel);
}

}  // namespace scenegen
