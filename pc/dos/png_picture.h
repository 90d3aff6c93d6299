#pragma once
// A picture's BMP bytes (24 bits, uncompressed, as the programs write them) as a PNG with the same pixels,
// through the one PNG encoder (png_rows.h). Built only where the PNG library is: not in the page.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pc {

#ifdef PICTUREGEN_PNG
inline constexpr bool kPngAvailable = true;
#else
inline constexpr bool kPngAvailable = false;
#endif

// Text chunks (keyword, text) a PNG carries before its pixels.
using PngText = std::vector<std::pair<std::string, std::string>>;

// False, with png untouched, for bytes that are no whole 24-bit uncompressed BMP, or where the library
// refuses.
bool PngFromBmp(std::span<const uint8_t> bmp, std::vector<uint8_t>* png);
bool PngFromBmp(std::span<const uint8_t> bmp, const PngText& text, std::vector<uint8_t>* png);

}  // namespace pc
