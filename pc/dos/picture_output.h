#pragma once
// How the host keeps the pictures the programs save: the programs always create "MEGABCDE.BMP" and write its
// BMP bytes; the host may keep it under a name of its own making and as a PNG. Left as is, every file keeps
// the program's own name and bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/dos/kept_picture_sink.h"
#include "pc/dos/png_picture.h"
#include "pc/text/name_template.h"

namespace pc {

// BMP is the programs' own; the others are made from its bytes by the host (picture_encoder.h).
enum class PictureFormat : uint8_t { kBmp, kPng, kPam, kPpm };

struct PictureOutput {
  PictureFormat format = PictureFormat::kBmp;
  // The names' template, with the fields of values and the host's own: {n}, the picture's number in this run
  // from 1, and {name}, the program's name for it without its extension. The program's name when empty.
  std::optional<NameTemplate> names;
  std::map<std::string, std::string, std::less<>> values;
  // What every picture file tells of itself where its format has room (a PNG's text chunks); each also
  // tells its number in the run, last, as "number".
  PngText text;
  // Told of every picture kept, with its bytes, or taking them instead of the disk.
  std::shared_ptr<KeptPictureSink> sink;

  // Whether the host chooses the pictures' names and bytes; otherwise they are the program's.
  bool Chosen() const { return format != PictureFormat::kBmp || names.has_value() || sink != nullptr; }
  // Whether the BMP bytes are held in memory, for the host to make the file's real bytes of them.
  bool Held() const { return format != PictureFormat::kBmp || sink != nullptr; }
  bool InMemoryOnly() const { return sink && sink->ReplacesFiles(); }
};

// The fields the host fills in itself.
inline constexpr TemplateField kNumberField{"n", true};
inline constexpr TemplateField kProgramNameField{"name", false};

// ".BMP", ".PNG", ".PAM" or ".PPM", in the capitals of the programs' own names.
std::string_view PictureExtension(PictureFormat format);

// Whether a DOS file name is a picture's, one that the output rules apply to: "*.BMP" in any case.
bool IsBmpFileName(std::string_view dosName);

// The host's name for picture number n, which the program created as dosName: before any suffix.
std::string HostPictureName(const PictureOutput& output, uint64_t number, std::string_view dosName);

}  // namespace pc
