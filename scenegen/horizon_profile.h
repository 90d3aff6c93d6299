#pragma once
// The outline of the mountain band: for every column, the first row of the band.

#include <array>
#include <cstdint>

namespace scenegen {

inline constexpr int kSceneWidth = 640, kSceneHeight = 480;

// One row number per column, 265..327; kept for the whole picture, its save pass included.
using HorizonProfile = std::array<int16_t, kSceneWidth>;

extern HorizonProfile horizonProfile;

// Reads the table and bank entries 127, 128, 129, 130, 137 and 139; draws no random numbers.
void BuildHorizonProfile();

}  // namespace scenegen
