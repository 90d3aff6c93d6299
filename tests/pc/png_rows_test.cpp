// The PNG encoder's files, made in bands on several threads, against the PNG library: decoded they hold the
// pixels handed in, and their rows are filtered exactly as the library's own writer filters them.

#include "pc/dos/png_rows.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::size_t pixelBytes = 3;
  std::vector<uint8_t> rows;  // top first, as handed to the encoder
  const uint8_t* Row(uint32_t y) const { return rows.data() + y * width * pixelBytes; }
};

// Smooth waves, flat patches and noise side by side, so that every filter wins somewhere and the compressor
// finds both long and short matches.
Picture Made(uint32_t width, uint32_t height, std::size_t pixelBytes) {
  Picture picture{width, height, pixelBytes, std::vector<uint8_t>(std::size_t{width} * height * pixelBytes)};
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (std::size_t c = 0; c < pixelBytes; ++c) {
        noise = noise * 1103515245u + 12345u;
        const uint32_t part = (x / 97 + y / 53) % 3;
        const uint32_t value = part == 0 ? (x * (c + 1) + y * 3) : part == 1 ? 40 * c + 7 : noise >> 24;
        picture.rows[(std::size_t{y} * width + x) * pixelBytes + c] = static_cast<uint8_t>(value % 200);
      }
    }
  }
  return picture;
}

std::vector<uint8_t> Encoded(const Picture& picture, const pc::PngSettings& settings) {
  std::vector<uint8_t> file;
  pc::PngRows png(static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height), settings,
                  [&file](const uint8_t* bytes, std::size_t count) {
                    file.insert(file.end(), bytes, bytes + count);
                    return true;
                  });
  for (uint32_t y = 0; y < picture.height; ++y) EXPECT_TRUE(png.Row(picture.Row(y)));
  EXPECT_TRUE(png.Finish());
  return file;
}

// The same rows through the PNG library's own writer, with the filters that effort allows, barely compressed.
std::vector<uint8_t> LibraryEncoded(const Picture& picture, const pc::PngSettings& settings, int filters) {
  std::vector<uint8_t> file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep bytes, png_size_t count) {
        auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        out.insert(out.end(), bytes, bytes + count);
      },
      [](png_structp) {});
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_compression_level(png, 0);
  const bool indexed = !settings.palette.empty();
  png_set_IHDR(png, info, picture.width, picture.height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < settings.palette.size(); i += 3) {
    palette.push_back({settings.palette[i], settings.palette[i + 1], settings.palette[i + 2]});
  }
  if (indexed) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  if (settings.bgr) png_set_bgr(png);
  for (uint32_t y = 0; y < picture.height; ++y) png_write_row(png, const_cast<png_bytep>(picture.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

// The file's pixel data as the filters left it: its pixel chunks joined and inflated, which checks the
// stream's checksum; empty where the file or its stream is broken.
std::vector<uint8_t> FilteredRows(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> stream;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    if (at + 12 + length > file.size()) return {};
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
      stream.insert(stream.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) return {};
  std::vector<uint8_t> rows(64 << 20);
  inflater.next_in = stream.data();
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = rows.data();
  inflater.avail_out = static_cast<uInt>(rows.size());
  const int result = inflate(&inflater, Z_FINISH);
  rows.resize(inflater.total_out);
  inflateEnd(&inflater);
  return result == Z_STREAM_END && inflater.avail_in == 0 ? rows : std::vector<uint8_t>{};
}

// The decoded pixels as red, green, blue; empty where the library refuses the file (its chunks' checks too).
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& file, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return pixels;
}

// What the picture's pixels are as red, green, blue.
std::vector<uint8_t> Expected(const Picture& picture, const pc::PngSettings& settings) {
  std::vector<uint8_t> rgb;
  for (std::size_t i = 0; i < picture.rows.size(); i += picture.pixelBytes) {
    if (!settings.palette.empty()) {
      const uint8_t* colour = &settings.palette[3 * picture.rows[i]];
      rgb.insert(rgb.end(), colour, colour + 3);
    } else if (settings.bgr) {
      rgb.insert(rgb.end(), {picture.rows[i + 2], picture.rows[i + 1], picture.rows[i]});
    } else {
      rgb.insert(rgb.end(), &picture.rows[i], &picture.rows[i] + 3);
    }
  }
  return rgb;
}

struct Case {
  std::string name;
  uint32_t width;
  uint32_t height;
  pc::PngEffort effort;
  bool bgr;
  bool palette;
  int libraryFilters;  // what that effort allows, as the library names them
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PngRowsCase : public testing::TestWithParam<Case> {};

TEST_P(PngRowsCase, DecodesToThePixelsWithTheLibrarysOwnFilterChoice) {
  const Case& c = GetParam();
  const Picture picture = Made(c.width, c.height, c.palette ? 1 : 3);
  pc::PngSettings settings;
  settings.effort = c.effort;
  settings.bgr = c.bgr;
  if (c.palette) {
    for (int i = 0; i < 200; ++i) settings.palette.insert(settings.palette.end(), {uint8_t(i), uint8_t(255 - i), 9});
  }
  settings.text = {{"Title", "bands"}};
  const std::vector<uint8_t> file = Encoded(picture, settings);

  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = Decoded(file, &width, &height);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
  EXPECT_TRUE(pixels == Expected(picture, settings));

  const std::vector<uint8_t> filtered = FilteredRows(file);
  ASSERT_EQ(filtered.size(), std::size_t{c.height} * (1 + c.width * picture.pixelBytes));
  EXPECT_TRUE(filtered == FilteredRows(LibraryEncoded(picture, settings, c.libraryFilters)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PngRowsCase,
    testing::Values(
        // one band, on the caller's thread
        Case{"Tile", 64, 64, pc::PngEffort::kThorough, true, false, PNG_ALL_FILTERS},
        Case{"OnePixel", 1, 1, pc::PngEffort::kThorough, false, false, PNG_ALL_FILTERS},
        // many bands, each on its own from the row above it
        Case{"Screen", 640, 480, pc::PngEffort::kPicture, true, false, PNG_FILTER_SUB | PNG_FILTER_PAETH},
        Case{"Fine", 1000, 301, pc::PngEffort::kFine, false, false, PNG_FILTER_SUB | PNG_FILTER_UP},
        // one row larger than a band
        Case{"OneLongRow", 60000, 1, pc::PngEffort::kFine, false, false, PNG_FILTER_SUB | PNG_FILTER_UP},
        // many bands, each primed with the rows before it
        Case{"ThoroughBands", 300, 201, pc::PngEffort::kThorough, true, false, PNG_ALL_FILTERS},
        Case{"Palette", 600, 400, pc::PngEffort::kPicture, false, true, PNG_FILTER_NONE},
        // rows longer than the window that primes a band, a few to a band: the end of one primes the next
        Case{"WideRows", 12001, 23, pc::PngEffort::kThorough, false, false, PNG_ALL_FILTERS}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PngRows, ASinkThatGivesUpFailsThePicture) {
  const Picture picture = Made(800, 600, 3);
  std::size_t taken = 0;
  pc::PngRows png(800, 600, [&taken](const uint8_t*, std::size_t count) {
    taken += count;
    return taken < 100000;
  });
  for (uint32_t y = 0; y < picture.height; ++y) png.Row(picture.Row(y));
  EXPECT_FALSE(png.Finish());
  EXPECT_TRUE(png.failed());
}

TEST(PngRows, APictureShortOfRowsOrPastItsLastIsNotWhole) {
  const Picture picture = Made(300, 300, 3);
  auto keep = [](const uint8_t*, std::size_t) { return true; };
  pc::PngRows shortOfRows(300, 300, keep);
  for (uint32_t y = 0; y + 1 < picture.height; ++y) shortOfRows.Row(picture.Row(y));
  EXPECT_FALSE(shortOfRows.Finish());

  pc::PngRows pastItsLast(300, 299, keep);
  for (uint32_t y = 0; y + 1 < picture.height; ++y) EXPECT_TRUE(pastItsLast.Row(picture.Row(y)));
  EXPECT_FALSE(pastItsLast.Row(picture.Row(299)));
  EXPECT_FALSE(pastItsLast.Finish());
}

}  // namespace
