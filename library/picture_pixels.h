#pragma once
// A kept file's pixels, top row first, read back from its bytes: a BMP as the programs write it, or the PNG
// the host made of it.

#include <cstdint>
#include <span>

#include "picturegen/picturegen.h"

namespace library {

using picturegen::Pixels;

// False for bytes that are neither a whole 24-bit uncompressed BMP nor a PNG this build can read.
bool PixelsOfFile(std::span<const uint8_t> bytes, Pixels* pixels);

}  // namespace library
