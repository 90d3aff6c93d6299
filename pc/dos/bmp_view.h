#pragma once
// The pixels of a picture's BMP bytes (24 bits, uncompressed, as the programs write them), read in place:
// what every other format is made from.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

struct BmpView {
  uint32_t width = 0, height = 0;
  const uint8_t* pixels = nullptr;  // the first row in the file
  std::size_t stride = 0;
  bool bottomUp = true;

  // Row y counted from the top: width pixels of blue, green, red.
  const uint8_t* TopDownRow(uint32_t y) const { return pixels + (bottomUp ? height - 1 - y : y) * stride; }
};

// False for bytes that are no whole 24-bit uncompressed BMP.
bool ReadBmp(std::span<const uint8_t> bytes, BmpView* bmp);

}  // namespace pc
