#include "pc/dos/png_picture.h"

#ifdef PICTUREGEN_PNG
#include "pc/dos/bmp_view.h"
#include "pc/dos/png_rows.h"
#endif

namespace pc {

bool PngFromBmp(std::span<const uint8_t> bmp, std::vector<uint8_t>* png) { return PngFromBmp(bmp, {}, png); }

#ifndef PICTUREGEN_PNG
bool PngFromBmp(std::span<const uint8_t>, const PngText&, std::vector<uint8_t>*) { return false; }
#else
namespace {

constexpr uint64_t kSmallPicturePixels = 128 * 128;

// A picture of at most 256 colours as a palette and an index a pixel, top-down, as a PNG holds it in its
// smallest form: a tile often has so few.
struct Indexed {
  std::vector<uint8_t> palette;  // red, green, blue
  std::vector<uint8_t> indices;
};

// False as soon as a 257th colour comes, which in a picture of many comes within its first rows.
bool IndexColours(const BmpView& bmp, Indexed* indexed) {
  constexpr uint32_t kSlots = 1024;  // a power of two, well above 256, so that probes stay short
  std::vector<uint32_t> colours(kSlots, 0);  // colour + 1; 0 for an empty slot
  std::vector<uint8_t> indexOf(kSlots, 0);
  indexed->indices.resize(static_cast<std::size_t>(bmp.width) * bmp.height);
  uint8_t* index = indexed->indices.data();
  std::size_t colourCount = 0;
  for (uint32_t y = 0; y < bmp.height; ++y) {
    const uint8_t* pixel = bmp.TopDownRow(y);
    for (uint32_t x = 0; x < bmp.width; ++x, pixel += 3) {
      const uint32_t colour = (pixel[0] | pixel[1] << 8 | pixel[2] << 16) + 1;
      uint32_t slot = (colour * 2654435761u) >> 22;  // the top 10 bits
      while (colours[slot] != 0 && colours[slot] != colour) slot = (slot + 1) & (kSlots - 1);
      if (colours[slot] == 0) {
        if (colourCount == 256) return false;
        colours[slot] = colour;
        indexOf[slot] = static_cast<uint8_t>(colourCount++);
        indexed->palette.insert(indexed->palette.end(), {pixel[2], pixel[1], pixel[0]});
      }
      *index++ = indexOf[slot];
    }
  }
  return true;
}

}  // namespace

bool PngFromBmp(std::span<const uint8_t> bytes, const PngText& text, std::vector<uint8_t>* png) {
  BmpView bmp;
  if (!ReadBmp(bytes, &bmp)) return false;
  std::vector<uint8_t> out;
  out.reserve(bytes.size() / 2);
  Indexed indexed;
  const bool few = IndexColours(bmp, &indexed);
  PngSettings settings;
  settings.text = text;
  if (few) {
    settings.palette = std::move(indexed.palette);
  } else {
    settings.bgr = true;  // the BMP's rows are blue, green, red
    settings.effort = static_cast<uint64_t>(bmp.width) * bmp.height <= kSmallPicturePixels ? PngEffort::kThorough
                                                                                            : PngEffort::kPicture;
  }
  PngRows rows(static_cast<int32_t>(bmp.width), static_cast<int32_t>(bmp.height), settings,
               [&out](const uint8_t* data, std::size_t count) {
                 out.insert(out.end(), data, data + count);
                 return true;
               });
  for (uint32_t y = 0; y < bmp.height && !rows.failed(); ++y) {
    rows.Row(few ? indexed.indices.data() + static_cast<std::size_t>(y) * bmp.width : bmp.TopDownRow(y));
  }
  if (!rows.Finish()) return false;
  *png = std::move(out);
  return true;
}
#endif

}  // namespace pc
