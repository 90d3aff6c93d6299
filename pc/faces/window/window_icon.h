#pragma once
// The program's own icon in the window's title bar and task switcher, made at build time from the same
// pictures as the installed icons.

#include <string_view>

namespace pc {

inline constexpr int kWindowIconSize = 64;

// kWindowIconSize x kWindowIconSize pixels as R, G, B, A bytes, row by row; null for a program without one.
const unsigned char* WindowIconPixels(std::string_view program);

}  // namespace pc
