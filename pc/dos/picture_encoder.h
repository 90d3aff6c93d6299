#pragma once
// The one way a picture becomes a file's bytes, whatever its format: from the BMP bytes the programs write
// (a kept picture, the screenshot), or from rows as they are computed (a fine picture, too big to hold).
// Adding a format is a value of PictureFormat and its case here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/dos/picture_output.h"
#include "pc/dos/png_picture.h"

namespace pc {

// Whether this build can write the format: PNG needs the PNG library, which the page has not.
bool CanEncode(PictureFormat format);

// The format's bytes for a picture held whole as its BMP bytes; the text goes where the format has room for
// it (PNG's text chunks). False, with out untouched, for bytes that are no whole 24-bit BMP, or a format this
// build cannot write.
bool EncodeFromBmp(PictureFormat format, std::span<const uint8_t> bmp, const PngText& text,
                   std::vector<uint8_t>* out);

// A picture written a row at a time, top first, each row of width pixels of red, green, blue bytes; the
// bytes go to the sink as they are made.
class RowEncoder {
 public:
  using Sink = std::function<bool(const uint8_t* bytes, std::size_t count)>;
  virtual ~RowEncoder() = default;
  // False once anything failed.
  virtual bool Row(const uint8_t* rgb) = 0;
  // After the last row; false when the picture is not whole.
  virtual bool Finish() = 0;
};

// Null for a format that needs the whole picture first (BMP, bottom row first) or that this build cannot
// write.
std::unique_ptr<RowEncoder> EncodeRows(PictureFormat format, int32_t width, int32_t height, const PngText& text,
                                       RowEncoder::Sink sink);

// How the namer makes a kept picture's bytes for the output: picture number's held BMP bytes in the output's
// format, telling the output's text and its number. Safe on many threads at once.
std::function<bool(std::span<const uint8_t> bmp, uint64_t number, std::vector<uint8_t>* bytes)> KeptPictureEncoder(
    const PictureOutput& output);

// The format a name such as "-o out.pam" asks for by its extension, in any case; none for another.
std::optional<PictureFormat> FormatOfName(std::string_view name);

// The format's name in lower case, as options and manifests write it: "png".
std::string_view FormatName(PictureFormat format);
// The format of that name, in any case: "PNG" is png.
std::optional<PictureFormat> FormatNamed(std::string_view name);

}  // namespace pc
