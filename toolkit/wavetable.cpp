#include "toolkit/wavetable.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace toolkit {

namespace {

// Nearest integer with ties to even, as the table was first computed; written out because the compiler does
// not evaluate std::nearbyint in a constant expression (it does std::sin and std::sqrt). Exact for |value| < 2^31:
// the fraction below is taken without rounding at these magnitudes.
constexpr int32_t Nearest(double value) {
  int64_t below = static_cast<int64_t>(value);  // toward zero
  if (static_cast<double>(below) > value) --below;  // down, for negative values
  const double fraction = value - static_cast<double>(below);
  if (fraction > 0.5 || (fraction == 0.5 && (below & 1) != 0)) ++below;
  return static_cast<int32_t>(below);
}

constexpr WaveTable MakeWaveTable() {
  WaveTable table;
  auto at = [&table](int shape, int phase) -> int32_t& { return table.entry[shape * 1024 + phase]; };
  for (int i = 0; i < 1024; ++i) {
    at(0, i) = Nearest(std::sin(i * std::numbers::pi / 512) * 511);
  }
  for (int i = 0; i < 512; ++i) {
    at(1, i) = 2 * i - 512;
    at(1, 1023 - i) = 2 * i - 512;
  }
  for (int i = 0; i < 512; ++i) {
    at(2, i) = (i * i) / 256 - 512;
    at(2, 1023 - i) = at(2, i);
  }
  for (int i = 0; i < 512; ++i) {
    at(3, i) = Nearest(std::sqrt(static_cast<double>(i << 11))) - 512;
    at(3, 1023 - i) = at(3, i);
  }
  return table;
}

constexpr TileWaveTable MakeTileWaveTable() {
  TileWaveTable table;
  auto at = [&table](int shape, int phase) -> int16_t& { return table.entry[shape * 256 + phase]; };
  for (int i = 0; i < 256; ++i) {
    at(0, i) = static_cast<int16_t>(Nearest(std::sin(i * std::numbers::pi / 128) * 127));
  }
  for (int i = 0; i < 128; ++i) {
    at(1, i) = static_cast<int16_t>(2 * i - 128);
    at(1, 255 - i) = at(1, i);
  }
  for (int i = 0; i < 128; ++i) {
    // The second byte of the 16-bit value 2i², as the original 16-bit arithmetic took it.
    const int h = ((2 * i * i) >> 8) & 0xFF;
    at(2, i) = static_cast<int16_t>(h - 128);
    at(2, 255 - i) = at(2, i);
  }
  for (int i = 0; i < 128; ++i) {
    const int h = ((2 * i * i) >> 8) & 0xFF;
    at(3, i) = static_cast<int16_t>(at(0, h) - 128);
    at(3, 255 - i) = at(3, i);
  }
  return table;
}

// Worked out when this file is compiled, where the compiler evaluates sines and roots in constant expressions
// (GCC does, Clang, which builds the page, does not): the same for every run, and a run's start-up then only
// copies them (16 KiB and 2 KiB) where it took some 120,000 instructions. Elsewhere once a process.
#if defined(__GNUC__) && !defined(__clang__)
constinit const WaveTable kWaveTable = MakeWaveTable();
constinit const TileWaveTable kTileWaveTable = MakeTileWaveTable();
const WaveTable& Waves() { return kWaveTable; }
const TileWaveTable& TileWaves() { return kTileWaveTable; }
#else
const WaveTable& Waves() {
  static const WaveTable table = MakeWaveTable();
  return table;
}
const TileWaveTable& TileWaves() {
  static const TileWaveTable table = MakeTileWaveTable();
  return table;
}
#endif

}  // namespace

void BuildWaveTables(WaveTable& table) { table = Waves(); }

void BuildWaveTables(TileWaveTable& table) { table = TileWaves(); }

}  // namespace toolkit
