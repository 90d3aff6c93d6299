#pragma once
// The nine mountain ridges of a landscape, far to near: one height profile per layer and a flat colour each.

#include <cstdint>

#include "landgen/land_tables.h"

namespace landgen {

// Fills every layer of program.ridgeTable from bank entries 0..92 and the table; draws no random numbers.
void ComputeRidges();

struct RidgeColour {
  int16_t red = 0, green = 0, blue = 0;
  friend bool operator==(const RidgeColour&, const RidgeColour&) = default;
};

// Light and warm far away, a black silhouette for the nearest layer.
constexpr RidgeColour LayerColour(int32_t layer) {
  const int32_t nearness = 8 - layer;
  return {static_cast<int16_t>(nearness * 255 / 11), static_cast<int16_t>(nearness * 180 / 11),
          static_cast<int16_t>(nearness * 70 / 11)};
}

struct RidgeCoverage {
  int32_t layers = 0;  // how many layers cover the pixel
  RidgeColour colour;  // the nearest covering layer's; meaningless when none covers
};

// Only rows 201..399 are ever covered; a layer covers a pixel when its ridge line lies above the row.
RidgeCoverage CoverageAt(int32_t x, int32_t row);

}  // namespace landgen
