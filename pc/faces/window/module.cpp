// The window module's one entry point: the programs load the module and look this up only when a person asks
// for a window, so that a headless run never loads SDL2 and the libraries it brings.

#include "pc/faces/window/window_face.h"

extern "C" __attribute__((visibility("default"))) pc::Face* PicturegenMakeWindowFace(
    const pc::WindowOptions* options, std::string* error) {
  return pc::OpenWindow(*options, error).release();
}
