#pragma once
// --screenshot FILE: the last true-colour screen as a picture file, written through the picture file's own
// writer into a host file that takes the name only once it is whole.

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

// Checked before anything runs: the file that the screenshot will be written to (a link's target), or the
// reason why it cannot be: the path names something other than a regular file or a link to one, or its
// folder cannot take a file.
struct ScreenshotTarget {
  std::string path;
  std::string problem;  // empty when the path is fit
};
ScreenshotTarget CheckScreenshotPath(const std::string& path);

// Writes video memory bytes 0..921599 as a 640x480 picture to the target, in place of a file there at one
// stroke; false with the reason when it could not be written whole, and whatever was there stays. A target
// named like a picture is never put in place of a file: the screenshot then takes the first free numeric
// suffix, as a picture does. *written is the path it took.
bool WriteScreenshot(const std::string& target, const uint8_t* frame, std::string* written, std::string* error);

}  // namespace shell
