/*
 * Checks a BMP's headers and describes its pixels in place: ReadBmp copies nothing, so the view
 * points into the caller's bytes and holds only as long as they do.
 */
#include "pc/dos/bmp_view.h"

namespace pc {

namespace {
uint32_t Little32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}
}  // namespace

bool ReadBmp(std::span<const uint8_t> bytes, BmpView* bmp) {
  constexpr std::size_t kHeaders = 54;
  if (bytes.size() < kHeaders || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = Little32(bytes, 10), infoSize = Little32(bytes, 14);
  const auto width = static_cast<int32_t>(Little32(bytes, 18)), height = static_cast<int32_t>(Little32(bytes, 22));
  const uint32_t planesAndBits = Little32(bytes, 26), compression = Little32(bytes, 30);
  if (infoSize < 40 || planesAndBits != (1u | 24u << 16) || compression != 0) return false;
  if (width <= 0 || height == 0 || height == INT32_MIN || width > (1 << 20) || height > (1 << 20) ||
      height < -(1 << 20)) {
    return false;
  }
  bmp->width = static_cast<uint32_t>(width);
  bmp->height = static_cast<uint32_t>(height < 0 ? -height : height);
  bmp->bottomUp = height > 0;
  // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes of pixels and a stride of
  // 16.
  bmp->stride = (bmp->width * 3u + 3u) & ~std::size_t{3};
  // The offset is checked against the size first, since the unsigned subtraction would wrap for a
  // larger one.
  if (offset < kHeaders || offset > bytes.size() || bytes.size() - offset < bmp->stride * bmp->height) return false;
  bmp->pixels = bytes.data() + offset;
  return true;
}

}  // namespace pc
