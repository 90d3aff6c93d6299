/*
 * Keeps a fixed base of program and seed and rebuilds the text from it for each message, so that
 * messages replace one another instead of piling up. Latin1 is a separate step that turns finished
 * UTF-8 text into one byte a character.
 */
#include "pc/faces/window/title.h"

namespace pc {

namespace {

constexpr std::string_view kSeparator = " \u00B7 ";  // a middle dot

}  // namespace

WindowTitle::WindowTitle(std::string_view program, uint32_t seed)
    : base_(std::string(program) + std::string(kSeparator) + "seed " + std::to_string(seed)), text_(base_) {}

bool WindowTitle::FileChanged(FileChange change, std::string_view name) {
  if (change == FileChange::kCreated) return false;
  // Leaves failed_ and the text alone, so the failure stays in the title until a completed save or
  // another file's deletion replaces it.
  if (change == FileChange::kDeleted && name == failed_) return false;
  failed_.clear();
  text_ = base_ + std::string(kSeparator) + (change == FileChange::kCompleted ? "saved " : "deleted ") + std::string(name);
  return true;
}

void WindowTitle::SaveFailed(std::string_view name) {
  failed_ = name;
  text_ = base_ + std::string(kSeparator) + "could not save " + std::string(name);
}

std::string Latin1(std::string_view utf8) {
  auto continuation = [&](std::size_t i) { return i < utf8.size() && (utf8[i] & 0xC0) == 0x80; };
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
    } else if ((lead == 0xC2 || lead == 0xC3) && continuation(i + 1)) {  // U+0080..U+00FF
      // The lead's low two bits become the top two: C2 B7, the middle dot, gives 80h | 37h = B7h.
      out += static_cast<char>(((lead & 0x03u) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
      i += 2;
    } else {  // beyond Latin-1, or no character at all: one '?' for the lead and what continues it
      out += '?';
      for (++i; continuation(i); ++i) {
      }
    }
  }
  return out;
}

}  // namespace pc
