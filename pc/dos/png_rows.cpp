#include "pc/dos/png_rows.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace pc {

struct PngRows::Library {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Library() { png_destroy_write_struct(&png, &info); }
};

namespace {

void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto& rows = *static_cast<PngRows::Sink*>(png_get_io_ptr(png));
  if (!rows(bytes, count)) png_error(png, "the file took no more bytes");
}

void Flush(png_structp) {}

// The writer's own line says what failed; the library's words would only come before it.
[[noreturn]] void FailSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarnSilently(png_structp, png_const_charp) {}

void ChooseCompression(png_structp png, const PngSettings& settings) {
  if (!settings.palette.empty()) {
    // Indices are no measures that a filter could predict.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    return;
  }
  switch (settings.effort) {
    case PngEffort::kFine:
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
      break;
    case PngEffort::kThorough:
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
      png_set_compression_level(png, 9);
      break;
    case PngEffort::kPicture:
      // Measured on the programs' pictures: within 1.1 times the size of a thorough encoder's file, in a
      // fraction of its time. The sub and Paeth filters, chosen row by row, suit both smooth waves and flat
      // colours, and the run-length strategy finds the repeats that the filters leave at a fraction of a full
      // search's cost (it makes the level irrelevant).
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_PAETH);
      png_set_compression_strategy(png, Z_RLE);
      png_set_compression_level(png, 1);
      break;
  }
}

}  // namespace

PngRows::PngRows(int32_t width, int32_t height, const PngSettings& settings, Sink sink)
    : library_(std::make_unique<Library>()), sink_(std::move(sink)) {
  Library& library = *library_;
  library.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, WarnSilently);
  if (library.png) library.info = png_create_info_struct(library.png);
  if (!library.info) {
    failed_ = true;
    return;
  }
  if (setjmp(png_jmpbuf(library.png))) {
    failed_ = true;
    return;
  }
  png_set_write_fn(library.png, &sink_, WriteBytes, Flush);
  ChooseCompression(library.png, settings);
  const bool indexed = !settings.palette.empty();
  png_set_IHDR(library.png, library.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < settings.palette.size(); i += 3) {
    palette.push_back({settings.palette[i], settings.palette[i + 1], settings.palette[i + 2]});
  }
  if (indexed) png_set_PLTE(library.png, library.info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_text> text(settings.text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = const_cast<png_charp>(settings.text[i].first.c_str());
    text[i].text = const_cast<png_charp>(settings.text[i].second.c_str());
  }
  // The library copies both now: they may go once the header is out.
  if (!text.empty()) png_set_text(library.png, library.info, text.data(), static_cast<int>(text.size()));
  png_write_info(library.png, library.info);
  if (settings.bgr && !indexed) png_set_bgr(library.png);
}

PngRows::~PngRows() = default;

bool PngRows::Row(const uint8_t* pixels) {
  if (failed_) return false;
  if (setjmp(png_jmpbuf(library_->png))) return !(failed_ = true);
  // The library copies each row before it turns its bytes round; it never writes to it.
  png_write_row(library_->png, const_cast<png_bytep>(pixels));
  return true;
}

bool PngRows::Finish() {
  if (failed_) return false;
  if (setjmp(png_jmpbuf(library_->png))) return !(failed_ = true);
  png_write_end(library_->png, library_->info);
  return true;
}

}  // namespace pc
