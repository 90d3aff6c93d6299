// Built in place of the window face when SDL2 is not at hand.

#include "pc/window/window_face.h"

namespace pc {

std::unique_ptr<Face> MakeWindowFace(const WindowOptions&, std::string* error) {
  *error = "this build has no window; install libsdl2-dev and build again";
  return nullptr;
}

}  // namespace pc
