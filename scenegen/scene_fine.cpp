#include "scenegen/scene_fine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "toolkit/fine_grid.h"

namespace scenegen {

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

// The design's depth of row y, its formula extended one row past either plane so that the last fine rows of each
// have a row to go toward.
int32_t PlaneDepth(int32_t y, bool sky) {
  return sky ? 80000 / (std::abs(kHorizonRow - y) + 20) : 40000 / (y - kHorizonRow + 1);
}

// The colour factors and offsets of fine row y, linear in it: at y = K y' exactly the design's of row y'.
SceneRow FineRowColours(const toolkit::SceneParamBank& P, const FineSceneRowInputs& inputs, int32_t scale) {
  const int32_t K = scale, y = inputs.y;
  SceneRow row;
  if (y < K * kHorizonRow) {
    const int32_t a = P[21] & 255, b = P[22] & 255, c = P[20] & 255;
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
    row.RO = ((K * kPictureHeight - y) * band.red) / (160 * K);
    row.GO = ((K * kPictureHeight - y) * band.green) / (160 * K);
    row.BO = ((K * kPictureHeight - y) * band.blue) / (160 * K);
  }
  row.depth = FineDepth(scale, y);
  return row;
}

Rgb Colour(const FineSceneBank& fine, const SceneRow& row, int32_t t) {
  const int32_t brightness = fine.waves.TableWave(0, t) / 8 + 192;
  const int32_t blueBrightness = fine.waves.TableWave(0, t + 128) / 8 + 192;
  return {Channel((brightness * row.RF) / 255 + row.RO), Channel((brightness * row.GF) / 255 + row.GO),
          Channel((blueBrightness * row.BF) / 255 + row.BO)};
}

bool Textured(const FineSceneRowInputs& inputs, int32_t scale, int32_t x) {
  return inputs.y > scale * kHorizonRow || (*inputs.profile)[x] > inputs.y;
}

}  // namespace

FineSceneBank MakeFineSceneBank(const toolkit::SceneParamBank& bank, int32_t scale) {
  return {toolkit::RefineWaveTable(program.waveTable, scale), bank, scale};
}

int32_t FineDepth(int32_t scale, int32_t y) {
  const bool sky = y < scale * kHorizonRow;
  return toolkit::BetweenGridPoints(scale, y, [&](int32_t row) { return PlaneDepth(row, sky); });
}

int32_t FineLateral(int32_t scale, int32_t depth, int32_t x) {
  // The design's lateral of the columns either side, from the fine depth: at the design's rows, where the
  // depth is K times the design's, exactly the design's truncated quotient.
  return toolkit::BetweenGridPoints(scale, x, [&](int32_t c) { return (depth * (c - 320)) / (256 * scale); });
}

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
    const int32_t fine = part >= 0 ? (part * K) / 32 - (K - 1) : (part * K) / 32;
    profile[x] = fine + 280 * K;
  }
  return profile;
}

Rgb FineScenePixel(const FineSceneBank& bank, const FineSceneRowInputs& inputs, int32_t x) {
  const SceneRow row = FineRowColours(bank.bank, inputs, bank.scale);
  if (!Textured(inputs, bank.scale, x)) return inputs.band;
  return Colour(bank, row, FinePlaneTexture(bank, FineLateral(bank.scale, row.depth, x), row.depth));
}

void FineSceneRow(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb) {
  const SceneRow row = FineRowColours(bank.bank, inputs, bank.scale);
  for (int32_t x = 0; x < FineSceneWidth(bank.scale); ++x, rgb += 3) {
    const Rgb colour = Textured(inputs, bank.scale, x)
                           ? Colour(bank, row, FinePlaneTexture(bank, FineLateral(bank.scale, row.depth, x), row.depth))
                           : inputs.band;
    rgb[0] = static_cast<uint8_t>(colour.red);
    rgb[1] = static_cast<uint8_t>(colour.green);
    rgb[2] = static_cast<uint8_t>(colour.blue);
  }
}


FineScenePass::FineScenePass(int32_t scale, const toolkit::SceneParamBank& outlineBank, const Rgb& groundBase)
    : scale_(scale), groundBase_(groundBase) {
  banks_.push_back(MakeFineSceneBank(outlineBank, scale));
  profile_ = BuildFineHorizonProfile(banks_.front());
  bankOf_.fill(-1);
}

void FineScenePass::RecordRow(int32_t y) {
  const auto& live = program.paramBank.P;
  auto same = [&live](const FineSceneBank& fine) { return fine.bank.P == live; };
  auto found = std::find_if(banks_.begin(), banks_.end(), same);
  if (found == banks_.end()) {
    banks_.push_back(MakeFineSceneBank(program.paramBank, scale_));
    found = banks_.end() - 1;
  }
  bankOf_[y] = static_cast<int8_t>(found - banks_.begin());
  band_[y] = program.scene.BandColour;
}

void FineScenePass::Row(int32_t y, uint8_t* rgb) const {
  const int32_t row = y / scale_;
  if (row < 0 || row >= kPictureHeight || bankOf_[row] < 0) throw std::out_of_range("a fine row of no recorded row");
  FineSceneRow(banks_[bankOf_[row]], {y, band_[row], groundBase_, &profile_}, rgb);
}

}  // namespace scenegen
