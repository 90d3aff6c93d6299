/*
 * Sets the window's icon through SDL, and writes the legacy title straight into the X11 property,
 * past SDL. Both return quietly when they have nothing to work with: no pixels, or a window that
 * is not on X11.
 */
#include "pc/faces/window/window_identity.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "pc/faces/window/title.h"
#include "pc/faces/window/window_icon.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace pc {

void ShowIcon(SDL_Window* window, const unsigned char* rgba) {
  if (!rgba) return;
  // SDL only reads the pixels, and copies them into the window's property before the surface goes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), kWindowIconSize,
                                                         kWindowIconSize, 32, kWindowIconSize * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;  // the window manager's own icon then
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SetLegacyTitle(SDL_Window* window, const std::string& title) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version from info before filling it, so it must be set first.
  SDL_VERSION(&info.version);
  // A build with X11 support may still run on Wayland, where info.x11 holds nothing usable.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const std::string latin1 = Latin1(title);
  XChangeProperty(info.info.x11.display, info.info.x11.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
  // Xlib only queues the change; without the flush it could wait there until later traffic.
  XFlush(info.info.x11.display);
#else
  (void)window;
  (void)title;
#endif
}

}  // namespace pc
