#pragma once
// The current picture's pixels, computed on all cores in blocks of rows ahead of the row that is drawn, and
// kept for the save, which needs the very same pixels again.

#include <array>
#include <cstdint>
#include <vector>

#include "plasmagen/plasma_rows.h"

namespace plasmagen {

class PlasmaPicture {
 public:
  // The bank is set for a new picture: plan it and forget every row.
  void Begin();
  // Row y as 640 pixels of red, green, blue bytes.
  const uint8_t* Row(int32_t y);
  // Makes sure every row is there, e.g. before a save.
  void CompleteAll();

 private:
  void Compute(int32_t first, int32_t last);

  PlasmaPlan plan_{};
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kPlasmaWidth * kPlasmaHeight * 3);
  std::array<bool, kPlasmaHeight> ready_{};
};

extern PlasmaPicture picture;

}  // namespace plasmagen
