#include "pc/dos/png_picture.h"

#ifdef PICTUREGEN_PNG
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#endif

namespace pc {

#ifndef PICTUREGEN_PNG
bool PngFromBmp(std::span<const uint8_t>, std::vector<uint8_t>*) { return false; }
#else
namespace {

constexpr uint64_t kSmallPicturePixels = 128 * 128;

uint32_t Little32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

struct Bmp {
  uint32_t width = 0, height = 0;
  const uint8_t* pixels = nullptr;  // the first row in the file
  std::size_t stride = 0;
  bool bottomUp = true;
};

bool ReadBmp(std::span<const uint8_t> bytes, Bmp* bmp) {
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
  bmp->stride = (bmp->width * 3u + 3u) & ~std::size_t{3};
  if (offset < kHeaders || offset > bytes.size() || bytes.size() - offset < bmp->stride * bmp->height) return false;
  bmp->pixels = bytes.data() + offset;
  return true;
}

void Append(png_structp writer, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
  out->insert(out->end(), data, data + count);
}

void NoFlush(png_structp) {}

// A picture of at most 256 colours as a palette and an index a pixel, top-down, as a PNG holds it in its
// smallest form: a tile often has so few.
struct Indexed {
  std::vector<png_color> palette;
  std::vector<uint8_t> indices;
};

// False as soon as a 257th colour comes, which in a picture of many comes within its first rows.
bool IndexColours(const Bmp& bmp, Indexed* indexed) {
  constexpr uint32_t kSlots = 1024;  // a power of two, well above 256, so that probes stay short
  std::vector<uint32_t> colours(kSlots, 0);  // colour + 1; 0 for an empty slot
  std::vector<uint8_t> indexOf(kSlots, 0);
  indexed->indices.resize(static_cast<std::size_t>(bmp.width) * bmp.height);
  uint8_t* index = indexed->indices.data();
  for (uint32_t y = 0; y < bmp.height; ++y) {
    const uint8_t* pixel = bmp.pixels + (bmp.bottomUp ? bmp.height - 1 - y : y) * bmp.stride;
    for (uint32_t x = 0; x < bmp.width; ++x, pixel += 3) {
      const uint32_t colour = (pixel[0] | pixel[1] << 8 | pixel[2] << 16) + 1;
      uint32_t slot = (colour * 2654435761u) >> 22;  // the top 10 bits
      while (colours[slot] != 0 && colours[slot] != colour) slot = (slot + 1) & (kSlots - 1);
      if (colours[slot] == 0) {
        if (indexed->palette.size() == 256) return false;
        colours[slot] = colour;
        indexOf[slot] = static_cast<uint8_t>(indexed->palette.size());
        indexed->palette.push_back({pixel[2], pixel[1], pixel[0]});
      }
      *index++ = indexOf[slot];
    }
  }
  return true;
}

// Kept free of objects with destructors, as the library leaves it by longjmp on an error. With indexed, the
// palette form of the same pixels.
bool Encode(const Bmp& bmp, const Indexed* indexed, std::vector<uint8_t>* out) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!writer) return false;
  png_infop info = png_create_info_struct(writer);
  if (!info || setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return false;
  }
  png_set_write_fn(writer, out, Append, NoFlush);
  png_set_IHDR(writer, info, bmp.width, bmp.height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(writer, info, indexed->palette.data(), static_cast<int>(indexed->palette.size()));
    // Indices are no measures that a filter could predict.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer, 9);
  } else if (static_cast<uint64_t>(bmp.width) * bmp.height <= kSmallPicturePixels) {
    // A tile: a thorough search costs next to nothing.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(writer, 9);
  } else {
    // Measured on the programs' pictures: within 1.1 times the size of ImageMagick's file, in a fraction of
    // its time. The sub and Paeth filters, chosen row by row, suit both smooth waves and flat colours, and
    // the run-length strategy finds the repeats that the filters leave at a fraction of a full search's cost
    // (it makes the level irrelevant).
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_PAETH);
    png_set_compression_strategy(writer, Z_RLE);
    png_set_compression_level(writer, 1);
  }
  png_write_info(writer, info);
  if (indexed) {
    for (uint32_t y = 0; y < bmp.height; ++y) {
      const uint8_t* row = indexed->indices.data() + static_cast<std::size_t>(y) * bmp.width;
      png_write_row(writer, const_cast<png_bytep>(row));
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
  }
  png_set_bgr(writer);  // the BMP's rows are blue, green, red
  for (uint32_t y = 0; y < bmp.height; ++y) {
    const uint32_t fileRow = bmp.bottomUp ? bmp.height - 1 - y : y;
    // The library copies each row before it turns its bytes round; it never writes to it.
    png_write_row(writer, const_cast<png_bytep>(bmp.pixels + fileRow * bmp.stride));
  }
  png_write_end(writer, info);
  png_destroy_write_struct(&writer, &info);
  return true;
}

}  // namespace

bool PngFromBmp(std::span<const uint8_t> bytes, std::vector<uint8_t>* png) {
  Bmp bmp;
  if (!ReadBmp(bytes, &bmp)) return false;
  std::vector<uint8_t> out;
  out.reserve(bytes.size() / 2);
  Indexed indexed;
  const bool few = IndexColours(bmp, &indexed);
  if (!Encode(bmp, few ? &indexed : nullptr, &out)) return false;
  *png = std::move(out);
  return true;
}
#endif

}  // namespace pc
