#pragma once
// --screenshot FILE: the last true-colour screen as a picture file, written through the picture file's own
// writer into a host file that takes the name only once it is whole.

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Checked before anything runs: the file that the screenshot will be written to (a link's target), or the
// reason why it cannot be: the path names something other than a regular file or a link to one, or its
// folder cannot take a file.
struct ScreenshotTarget {
  std::string path;
  std::string problem;  // empty when the path is fit
  bool png = false;     // the path asked for ends in .png, in any case
};
ScreenshotTarget CheckScreenshotPath(const std::string& path);

// Writes video memory bytes 0..921599 as a 640x480 picture to the target, in place of a file there at one
// stroke, as a PNG when the target says so, else as a BMP; false with the reason when it could not be written
// whole, and whatever was there stays. A target named like a picture (a BMP or a PNG one) is never put in
// place of a file: the screenshot then takes the first free numeric suffix, as a picture does. *written is
// the path it took.
bool WriteScreenshot(const ScreenshotTarget& target, const uint8_t* frame, std::string* written,
                     std::string* error);

// Whether a screenshot's path asks for a PNG: it ends in .png, in any case.
inline bool NamesPng(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".png";
}

}  // namespace shell
