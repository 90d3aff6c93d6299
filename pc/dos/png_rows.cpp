/*
 * Streams a picture through libpng's writer, each call compressing one row and the sink taking the
 * encoded bytes as they come. The constructor writes the header, Row adds rows and Finish writes
 * the end. The library reports errors by a long jump, which lands in the method that is running
 * and sets failed_; after that Row and Finish refuse at once.
 */
#include "pc/dos/png_rows.h"

#include <png.h>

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
  // png_error does not return: a sink that gives up ends in the setjmp of the method that is
  // running.
  if (!rows(bytes, count)) png_error(png, "the file took no more bytes");
}

void Flush(png_structp) {}

// The writer's own line says what failed; the library's words would only come before it.
[[noreturn]] void FailSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarnSilently(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows(int32_t width, int32_t height, Sink sink) : library_(std::make_unique<Library>()),
                                                            sink_(std::move(sink)) {
  Library& library = *library_;
  library.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, WarnSilently);
  if (library.png) library.info = png_create_info_struct(library.png);
  // info stays null when either creation fails, so one test covers both.
  if (!library.info) {
    failed_ = true;
    return;
  }
  if (setjmp(png_jmpbuf(library.png))) {
    failed_ = true;
    return;
  }
  png_set_write_fn(library.png, &sink_, WriteBytes, Flush);
  // A fine picture is hundreds of megabytes of pixels: the fastest compression, whose filters still find the
  // smooth gradients.
  png_set_compression_level(library.png, 1);
  png_set_filter(library.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_IHDR(library.png, library.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(library.png, library.info);
}

PngRows::~PngRows() = default;

bool PngRows::Row(const uint8_t* rgb) {
  if (failed_) return false;
  // Set anew in each call, since an earlier target belongs to a stack frame that has returned. The
  // assignment yields true, so its negation returns false.
  if (setjmp(png_jmpbuf(library_->png))) return !(failed_ = true);
  png_write_row(library_->png, const_cast<png_bytep>(rgb));
  return true;
}

bool PngRows::Finish() {
  if (failed_) return false;
  if (setjmp(png_jmpbuf(library_->png))) return !(failed_ = true);
  png_write_end(library_->png, library_->info);
  return true;
}

}  // namespace pc
