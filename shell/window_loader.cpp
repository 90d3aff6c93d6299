// The real window, from the module beside the executable. Loading it only when a window is asked for keeps
// SDL2 and the fifty-odd libraries it brings out of every headless run, where loading them would cost more
// than drawing and saving a picture.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "pc/window/window_face.h"

namespace pc {

namespace {

std::string ModulePath() {
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  std::string folder = length > 0 ? std::string(executable, static_cast<std::size_t>(length)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  return folder + PICTUREGEN_WINDOW_MODULE;
}

}  // namespace

std::unique_ptr<Face> MakeWindowFace(const WindowOptions& options, std::string* error) {
  const std::string path = ModulePath();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the rest of the process
  if (!module) {
    *error = dlerror();
    return nullptr;
  }
  using Make = decltype(&PicturegenMakeWindowFace);
  const auto make = reinterpret_cast<Make>(dlsym(module, "PicturegenMakeWindowFace"));
  if (!make) {
    *error = path + " is not the window module";
    return nullptr;
  }
  return std::unique_ptr<Face>(make(&options, error));
}

}  // namespace pc
