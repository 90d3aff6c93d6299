#pragma once
// The real window: what a program's shell asks of it, and the one call that makes it.

#include <cstdint>
#include <memory>
#include <string>

#include "pc/face.h"

namespace pc {

struct WindowOptions {
  std::string program;  // the title tells it, the seed and the last picture saved or deleted
  uint32_t rowsPerSecond = 0;
  uint32_t seed = 0;
};

// The real window, inside the module; empty with a reason when no display can be opened.
std::unique_ptr<Face> OpenWindow(const WindowOptions& options, std::string* error);

}  // namespace pc

// The window module's entry point, the one way to the window from outside the module, looked up by name once
// a window is asked for: a face the caller owns, or null with the reason.
extern "C" pc::Face* PicturegenMakeWindowFace(const pc::WindowOptions* options, std::string* error);
