/*
 * Decides what a kept picture is called on the host. The program's name loses its BMP extension,
 * then either takes the output format's extension directly or becomes one field of the template,
 * whose expansion gets that extension unless it already ends in it.
 */
#include "pc/dos/picture_output.h"

namespace pc {

namespace {
constexpr std::string_view kBmpExtension = ".BMP";

// The ending must be given in capitals, as only the text's letters a to z are raised before
// comparing.
bool EndsWithAnyCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = tail[i] >= 'a' && tail[i] <= 'z' ? static_cast<char>(tail[i] - 'a' + 'A') : tail[i];
    if (c != ending[i]) return false;
  }
  return true;
}
}  // namespace

std::string_view PictureExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng: return ".PNG";
    case PictureFormat::kPam: return ".PAM";
    case PictureFormat::kPpm: return ".PPM";
    case PictureFormat::kBmp: break;
  }
  return kBmpExtension;
}

bool IsBmpFileName(std::string_view dosName) {
  // Strictly longer, so a bare ".BMP" with no stem is refused.
  return dosName.size() > kBmpExtension.size() && EndsWithAnyCase(dosName, kBmpExtension);
}

std::string HostPictureName(const PictureOutput& output, uint64_t number, std::string_view dosName) {
  // Relies on a name that IsBmpFileName accepts, since the last four characters are cut unchecked:
  // "MEGABCDE.BMP" leaves "MEGABCDE".
  const std::string_view stem = dosName.substr(0, dosName.size() - kBmpExtension.size());
  if (!output.names) return std::string(stem).append(PictureExtension(output.format));
  std::string name = output.names->Expand([&](std::string_view field) -> std::string {
    // The host's own fields come first, so an entry in values cannot override them; a field found
    // nowhere expands to nothing.
    if (field == kNumberField.name) return std::to_string(number);
    if (field == kProgramNameField.name) return std::string(stem);
    const auto value = output.values.find(field);
    return value != output.values.end() ? value->second : std::string();
  });
  // A template that ends in the format's own extension, in any case, has it already: "x.png" stays x.png.
  const std::string_view extension = PictureExtension(output.format);
  if (name.size() > extension.size() && EndsWithAnyCase(name, extension)) return name;
  return name.append(extension);
}

}  // namespace pc
