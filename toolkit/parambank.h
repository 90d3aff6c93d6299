#pragma once
// The bank of small random integers that selects waveforms, phases and frequencies.

#include <array>
#include <cstdint>

namespace toolkit {

// Entries 0..127 are live; where a program keeps a backup, entry 128 + i holds the previous live entry i.
template <typename Entry, int Size>
struct ParamBank {
  std::array<Entry, Size> P{};

  Entry& operator[](int i) { return P[static_cast<std::size_t>(i)]; }
  const Entry& operator[](int i) const { return P[static_cast<std::size_t>(i)]; }
};

using LandParamBank = ParamBank<int16_t, 201>;   // landgen: no backup; entries 128..200 stay zero
using SceneParamBank = ParamBank<int32_t, 256>;  // scenegen
using PlasmaParamBank = SceneParamBank;          // plasmagen keeps the same form
using TileParamBank = ParamBank<int16_t, 256>;   // tilegen: values -128..127

// Each draws exactly 128 random numbers, one per live entry, in ascending entry order.
void NewParams(LandParamBank& bank);
void NewParams(SceneParamBank& bank);
void NewParams(TileParamBank& bank);

// Copies the backup over the live entries; draws nothing and leaves the backup as it is.
template <typename Entry>
void RevertParams(ParamBank<Entry, 256>& bank) {
  for (int i = 0; i < 128; ++i) bank[i] = bank[128 + i];
}

}  // namespace toolkit
