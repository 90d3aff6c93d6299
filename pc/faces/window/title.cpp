#include "pc/faces/window/title.h"

namespace pc {

namespace {

constexpr std::string_view kSeparator = " \u00B7 ";  // a middle dot

}  // namespace

WindowTitle::WindowTitle(std::string_view program, uint32_t seed)
    : base_(std::string(program) + std::string(kSeparator) + "seed " + std::to_string(seed)), text_(base_) {}

bool WindowTitle::FileChanged(FileChange change, std::string_view name) {
  if (change == FileChange::kCreated) return false;
  text_ = base_ + std::string(kSeparator) + (change == FileChange::kCompleted ? "saved " : "deleted ") + std::string(name);
  return true;
}

}  // namespace pc
