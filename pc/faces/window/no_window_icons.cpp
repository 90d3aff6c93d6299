// Built in place of the icons where ImageMagick was not at hand to make them: the window manager's own icon.

#include "pc/faces/window/window_icon.h"

namespace pc {

const unsigned char* WindowIconPixels(std::string_view) { return nullptr; }

}  // namespace pc
