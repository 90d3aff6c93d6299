/*
 * Turns the bytes of a picture file into tightly packed RGB rows, top row first, trying BMP and
 * then, where PNG support is built in, PNG. The BMP reader checks header and size before touching
 * the output, while the PNG reader fills in the size before decoding, so the pixels mean something
 * only after a true result.
 */
#include "library/picture_pixels.h"

#include <cstring>

#ifdef PICTUREGEN_PNG
#include <png.h>
#endif

namespace library {

namespace {

// The caller ensures offset + 3 is within the span; widening before the shift keeps a top byte of
// 128 or more out of the sign bit.
uint32_t Little32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// The programs' BMP: the 54-byte header, then bottom-up rows of blue, green, red, each padded to 4 bytes.
bool PixelsOfBmp(std::span<const uint8_t> bytes, Pixels* pixels) {
  constexpr std::size_t kHeaderBytes = 54;
  if (bytes.size() < kHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = Little32(bytes, 10);
  const auto width = static_cast<int32_t>(Little32(bytes, 18)), height = static_cast<int32_t>(Little32(bytes, 22));
  // One plane in the low half, 24 bits per pixel in the high half, and no compression.
  if (Little32(bytes, 26) != (1u | 24u << 16) || Little32(bytes, 30) != 0) return false;
  if (width <= 0 || height <= 0 || width > (1 << 16) || height > (1 << 16)) return false;
  // Rounds up to a multiple of 4: width 5 gives 15 bytes, stored as 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // Testing the offset against the size first keeps the subtraction from wrapping.
  if (offset < kHeaderBytes || offset > bytes.size() || bytes.size() - offset < stride * height) return false;
  pixels->width = width;
  pixels->height = height;
  pixels->rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = bytes.data() + offset + stride * (height - 1 - y);
    uint8_t* to = pixels->rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return true;
}

#ifdef PICTUREGEN_PNG
bool PixelsOfPng(std::span<const uint8_t> bytes, Pixels* pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // Set between the two read calls, since PNG_IMAGE_SIZE and the decoded layout both depend on it.
  image.format = PNG_FORMAT_RGB;
  pixels->width = static_cast<int32_t>(image.width);
  pixels->height = static_cast<int32_t>(image.height);
  pixels->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels->rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}
#endif

}  // namespace

bool PixelsOfFile(std::span<const uint8_t> bytes, Pixels* pixels) {
  if (PixelsOfBmp(bytes, pixels)) return true;
#ifdef PICTUREGEN_PNG
  return PixelsOfPng(bytes, pixels);
#else
  return false;
#endif
}

}  // namespace library
