#pragma once
// The four integer waveforms that stand in for all trigonometry during synthesis.

#include <array>
#include <cstdint>

namespace toolkit {

// 1024 phases of signed 32-bit values, shape-major: sine, triangle, parabola, root (landgen, scenegen, plasmagen).
struct WaveTable {
  static constexpr int kPhases = 1024;
  std::array<int32_t, 4 * kPhases> entry{};
};

// 256 phases of signed 16-bit values, shape-major: sine, triangle, half parabola, sine of square (tilegen).
struct TileWaveTable {
  static constexpr int kPhases = 256;
  std::array<int16_t, 4 * kPhases> entry{};
};

void BuildWaveTables(WaveTable& table);
void BuildWaveTables(TileWaveTable& table);

// Which of the four shapes a selector chooses (0 sine, 1 triangle, 2 parabola, 3 root): its low two bits, so
// that negative selectors wrap.
inline int32_t ShapeOf(int32_t selector) { return static_cast<int32_t>(static_cast<uint32_t>(selector) & 3u); }

// Shape and phase are masked on their two's-complement bits, so negative selectors and phases wrap.
inline int32_t Wave(const WaveTable& table, int32_t shape, int32_t phase) {
  return table.entry[static_cast<uint32_t>(ShapeOf(shape)) * 1024u + (static_cast<uint32_t>(phase) & 1023u)];
}

// The 1024 phases of one shape, for look-ups that choose their shape once and their phase many times.
inline const int32_t* Shape(const WaveTable& table, int32_t selector) {
  return table.entry.data() + static_cast<uint32_t>(ShapeOf(selector)) * 1024u;
}

// Wave's look-up in a shape chosen beforehand. Phases wrap at 32 bits and only their low ten bits are read.
inline int32_t At(const int32_t* shape, uint32_t phase) { return shape[phase & 1023u]; }

inline int16_t Wave(const TileWaveTable& table, int32_t shape, int32_t phase) {
  return table.entry[(static_cast<uint32_t>(shape) & 3u) * 256u + (static_cast<uint32_t>(phase) & 255u)];
}

}  // namespace toolkit
