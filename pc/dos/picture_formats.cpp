// The formats' names, apart from their encoders: what reads the settings needs these alone.

#include <cctype>
#include <string>

#include "pc/dos/picture_encoder.h"

namespace pc {

namespace {

struct FormatRow {
  PictureFormat format;
  std::string_view name;
};
// Read in both directions, by format and by name. The names must stay in lower case, since
// FormatNamed lowers what it is given before comparing.
constexpr FormatRow kFormats[] = {{PictureFormat::kBmp, "bmp"},
                                  {PictureFormat::kPng, "png"},
                                  {PictureFormat::kPam, "pam"},
                                  {PictureFormat::kPpm, "ppm"}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Through unsigned char, because std::tolower is undefined for the negative values a plain char
  // may hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

bool CanEncode(PictureFormat format) { return format != PictureFormat::kPng || kPngAvailable; }

std::optional<PictureFormat> FormatOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder: "out.d/picture" has no
  // extension. A name ending in its dot passes here, but its empty extension matches no row.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return std::nullopt;
  return FormatNamed(name.substr(dot + 1));
}

std::string_view FormatName(PictureFormat format) {
  for (const FormatRow& row : kFormats) {
    if (row.format == format) return row.name;
  }
  return "bmp";
}

std::optional<PictureFormat> FormatNamed(std::string_view name) {
  const std::string lower = Lower(name);
  for (const FormatRow& row : kFormats) {
    if (row.name == lower) return row.format;
  }
  return std::nullopt;
}

}  // namespace pc
