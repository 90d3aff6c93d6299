#pragma once
// The window's title: the program, the seed in use and the last picture saved or deleted, so that a person
// knows a click did something and can make any picture seen again with --seed.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/face.h"

namespace pc {

// "plasmagen · seed 42" before any picture, then e.g. "plasmagen · seed 42 · saved MEGABCDE.BMP", or
// "... · could not save MEGABCDE.BMP".
class WindowTitle {
 public:
  WindowTitle(std::string_view program, uint32_t seed);
  // Whether the title changed: a file created is not yet a picture saved.
  bool FileChanged(FileChange change, std::string_view name);
  // "... · could not save MEGABCDE.BMP": what is left of the failed file going away is no news.
  void SaveFailed(std::string_view name);
  const std::string& text() const { return text_; }

 private:
  std::string base_;
  std::string text_;
  std::string failed_;  // the file the title says could not be saved
};

// The title in Latin-1, as X11's legacy title properties hold text: a character beyond it becomes '?'.
std::string Latin1(std::string_view utf8);

}  // namespace pc
