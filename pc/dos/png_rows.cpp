#include "pc/dos/png_rows.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

#include "pc/dos/png_bands.h"
#include "pc/dos/png_filters.h"

namespace pc {

struct PngRows::Library {
  std::unique_ptr<PngBands> bands;
};

namespace {

// The PNG library writes the chunks before the pixels, checking what goes into them (the sizes, the text's
// keywords); the pixels' chunks, made in bands, and the end are written here.
struct HeaderWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~HeaderWriter() { png_destroy_write_struct(&png, &info); }
};

void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto& rows = *static_cast<PngRows::Sink*>(png_get_io_ptr(png));
  // png_error does not return: a sink that gives up ends in the setjmp of the method that is
  // running.
  if (!rows(bytes, count)) png_error(png, "the file took no more bytes");
}

void Flush(png_structp) {}

// The writer's own line says what failed; the library's words would only come before it.
[[noreturn]] void FailSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarnSilently(png_structp, png_const_charp) {}

BandCoding Coding(const PngSettings& settings, uint32_t width) {
  BandCoding coding;
  if (!settings.palette.empty()) {
    // Indices are no measures that a filter could predict.
    coding.rowBytes = width;
    coding.pixelBytes = 1;
    coding.filters = kPngNone;
    coding.level = 9;
    coding.strategy = Z_DEFAULT_STRATEGY;
    return coding;
  }
  coding.rowBytes = static_cast<std::size_t>(width) * 3;
  coding.bgr = settings.bgr;
  // Filtered rows hold many small values that a plain search would take for matches.
  coding.strategy = Z_FILTERED;
  switch (settings.effort) {
    case PngEffort::kFine:
      // Measured on the programs' fine pictures at 4 and 16 times: the run-length strategy makes the waves' and
      // the scenes' files 10-20% smaller than the fastest level's search, in less time, and leaves the bands
      // nothing to prime; a tile's grain makes them 5-20% larger. The first band tells which picture this is.
      coding.filters = kPngSub | kPngUp;
      coding.strategy = Z_RLE;
      coding.rivalStrategy = Z_FILTERED;
      coding.level = 1;
      break;
    case PngEffort::kThorough:
      coding.filters = kPngAllFilters;
      coding.level = 9;
      break;
    case PngEffort::kPicture:
      // Measured on the programs' pictures: within 1.1 times the size of a thorough encoder's file, in a
      // fraction of its time. The sub and Paeth filters, chosen row by row, suit both smooth waves and flat
      // colours, and the run-length strategy finds the repeats that the filters leave at a fraction of a full
      // search's cost (it makes the level irrelevant).
      coding.filters = kPngSub | kPngPaeth;
      coding.strategy = Z_RLE;
      coding.level = 1;
      break;
  }
  return coding;
}

// One chunk: its length, its type, its bytes, and the check of type and bytes.
bool WriteChunk(const PngRows::Sink& sink, const char (&type)[5], const uint8_t* bytes, std::size_t count) {
  const auto length = static_cast<uint32_t>(count);
  const uint8_t head[8] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                           static_cast<uint8_t>(length >> 8),  static_cast<uint8_t>(length),
                           static_cast<uint8_t>(type[0]),      static_cast<uint8_t>(type[1]),
                           static_cast<uint8_t>(type[2]),      static_cast<uint8_t>(type[3])};
  uLong check = crc32(0, head + 4, 4);
  if (count > 0) check = crc32(check, bytes, static_cast<uInt>(count));
  const uint8_t tail[4] = {static_cast<uint8_t>(check >> 24), static_cast<uint8_t>(check >> 16),
                           static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check)};
  return sink(head, sizeof head) && (count == 0 || sink(bytes, count)) && sink(tail, sizeof tail);
}

// A chunk holds less than 2 GiB: a larger piece of the pixels goes into several, as the format allows.
bool WritePixelChunks(const PngRows::Sink& sink, const uint8_t* bytes, std::size_t count) {
  constexpr std::size_t kMostChunkBytes = std::size_t{1} << 30;
  for (std::size_t at = 0; at < count; at += kMostChunkBytes) {
    if (!WriteChunk(sink, "IDAT", bytes + at, std::min(kMostChunkBytes, count - at))) return false;
  }
  return true;
}

bool WriteHeader(int32_t width, int32_t height, const PngSettings& settings, PngRows::Sink* sink) {
  HeaderWriter writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, WarnSilently);
  if (writer.png) writer.info = png_create_info_struct(writer.png);
  if (!writer.info) return false;
  if (setjmp(png_jmpbuf(writer.png))) return false;
  png_set_write_fn(writer.png, sink, WriteBytes, Flush);
  const bool indexed = !settings.palette.empty();
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < settings.palette.size(); i += 3) {
    palette.push_back({settings.palette[i], settings.palette[i + 1], settings.palette[i + 2]});
  }
  if (indexed) png_set_PLTE(writer.png, writer.info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_text> text(settings.text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = const_cast<png_charp>(settings.text[i].first.c_str());
    text[i].text = const_cast<png_charp>(settings.text[i].second.c_str());
  }
  if (!text.empty()) png_set_text(writer.png, writer.info, text.data(), static_cast<int>(text.size()));
  png_write_info(writer.png, writer.info);
  return true;
}

}  // namespace

PngRows::PngRows(int32_t width, int32_t height, const PngSettings& settings, Sink sink)
    : library_(std::make_unique<Library>()), sink_(std::move(sink)) {
  if (width <= 0 || height <= 0 || !WriteHeader(width, height, settings, &sink_)) {
    failed_ = true;
    return;
  }
  library_->bands = std::make_unique<PngBands>(Coding(settings, static_cast<uint32_t>(width)),
                                               static_cast<uint32_t>(height),
                                               [this](const uint8_t* bytes, std::size_t count) {
                                                 return WritePixelChunks(sink_, bytes, count);
                                               });
}

PngRows::~PngRows() = default;

bool PngRows::Row(const uint8_t* pixels) {
  if (failed_) return false;
  return !(failed_ = !library_->bands->Row(pixels));
}

bool PngRows::Finish() {
  if (failed_) return false;
  failed_ = !library_->bands->Finish() || !WriteChunk(sink_, "IEND", nullptr, 0);
  return !failed_;
}

}  // namespace pc
