// The real window, from its module. Loading it only when a window is asked for keeps SDL2 and the fifty-odd
// libraries it brings out of every headless run, where loading them would cost more than drawing and saving a
// picture. A build without SDL2 has no module, and says so here.

#include "shell/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace shell {

namespace {

// The module beside the executable, as in a build, else in the module folder of an installed copy, both
// found from the executable's own place so that a copy works from any folder and under any prefix.
std::string ModulePath() {
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  std::string folder = length > 0 ? std::string(executable, static_cast<std::size_t>(length)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  const std::string beside = folder + PICTUREGEN_WINDOW_MODULE;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return folder + PICTUREGEN_INSTALLED_MODULE_FOLDER "/" PICTUREGEN_WINDOW_MODULE;
}

}  // namespace

std::unique_ptr<pc::Face> LoadWindowFace(const pc::WindowOptions& options, std::string* error) {
  const std::string path = ModulePath();
  // The Debian packages keep the module in a package of its own, which a headless install goes without.
  if (access(path.c_str(), F_OK) != 0) {
    *error = "the window module " + std::filesystem::path(path).lexically_normal().string() +
             " is not installed; install the package picturegen-window";
    return nullptr;
  }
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
  return std::unique_ptr<pc::Face>(make(&options, error));
}

}  // namespace shell
