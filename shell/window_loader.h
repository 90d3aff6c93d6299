#pragma once
// The real window, from its module, loaded only when a window is asked for.

#include <memory>
#include <string>

#include "pc/face.h"
#include "pc/faces/window/window_face.h"

namespace shell {

// The window; empty with the reason when the module is missing or no display can be opened.
std::unique_ptr<pc::Face> LoadWindowFace(const pc::WindowOptions& options, std::string* error);

}  // namespace shell
