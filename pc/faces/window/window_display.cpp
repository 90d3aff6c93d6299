#include "pc/faces/window/window_display.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "pc/faces/pacing.h"
#include "pc/faces/window/window_identity.h"

namespace pc {

namespace {

// The window's sources of the button word: the three mouse buttons, then the keys that stand in for them.
constexpr int kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2, kFirstKey = 3;

struct KeyButton {
  SDL_Keycode key;
  uint16_t button;
};
constexpr KeyButton kKeyButtons[] = {
    {SDLK_l, 1}, {SDLK_1, 1}, {SDLK_KP_1, 1},  // left
    {SDLK_r, 2}, {SDLK_2, 2}, {SDLK_KP_2, 2},  // right
    {SDLK_m, 4}, {SDLK_3, 4}, {SDLK_KP_3, 4},  // middle
};
constexpr int kKeyCount = static_cast<int>(std::size(kKeyButtons));
static_assert(kFirstKey + kKeyCount <= ButtonInput::kSources);
constexpr uint32_t kKeySources = ((1u << kKeyCount) - 1) << kFirstKey;

int KeySource(SDL_Keycode key) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (kKeyButtons[i].key == key) return kFirstKey + i;
  }
  return -1;
}

int MouseSource(uint8_t button, uint16_t* bit) {
  switch (button) {
    case SDL_BUTTON_LEFT: *bit = 1; return kMouseLeft;
    case SDL_BUTTON_RIGHT: *bit = 2; return kMouseRight;
    case SDL_BUTTON_MIDDLE: *bit = 4; return kMouseMiddle;
    default: return -1;
  }
}

// The video drivers that can show a window here, as SDL names them. Left to itself SDL would fall back to an
// invisible offscreen window when there is no display, and the program would draw for no one.
std::string VideoDrivers(std::string* error) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string drivers;
  if (x11 && *x11) drivers = "x11";
  if (wayland && *wayland) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return drivers;
}

WindowClock::duration DisplayPeriod(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hertz = 60;  // when the display does not say
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate >= 24 &&
      mode.refresh_rate <= 240) {
    hertz = mode.refresh_rate;
  }
  return std::chrono::duration_cast<WindowClock::duration>(std::chrono::nanoseconds(1'000'000'000 / hertz));
}

}  // namespace

bool WindowDisplay::Open(const std::string& title, const unsigned char* icon, std::string* error) {
  icon_ = icon;
  std::promise<std::string> opened;
  std::future<std::string> reason = opened.get_future();
  // The thread owns the promise, so that it outlives the moment the reason is handed over.
  thread_ = std::thread([this, title, opened = std::move(opened)]() mutable { Run(title, opened); });
  *error = reason.get();
  if (error->empty()) return true;
  thread_.join();
  return false;
}

void WindowDisplay::Close() {
  if (!thread_.joinable()) return;
  stop_ = true;  // seen within one display frame
  thread_.join();
}

void WindowDisplay::SetTitle(std::string title) {
  std::lock_guard lock(titleMutex_);
  newTitle_ = std::move(title);
}

void WindowDisplay::Run(const std::string& title, std::promise<std::string>& opened) {
  std::string error;
  if (!Create(title, &error)) {
    Destroy();
    opened.set_value(error.empty() ? "unknown reason" : error);
    return;
  }
  opened.set_value("");
  const WindowClock::duration period = DisplayPeriod(window_);
  WindowClock::time_point nextFrame = WindowClock::now();
  while (!stop_) {
    const WindowClock::time_point now = WindowClock::now();
    if (now >= nextFrame) {
      if (frames_.Take(shown_)) upload_ = redraw_ = true;
      ShowNewTitle();
      frames_.Ask();  // the program copies the next one at its next row or poll
      if (redraw_) Present();
      nextFrame += period;
      if (nextFrame <= now) nextFrame = now + period;  // a late frame is skipped, not caught up
      continue;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))) {
      do {
        Handle(event);
      } while (SDL_PollEvent(&event));
    }
  }
  Destroy();
}

bool WindowDisplay::Create(const std::string& title, std::string* error) {
  // The process's signals belong to the emulated PC, which turns them into a request to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The first click on a window without the focus is a button press like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Pictures are smooth: linear scaling looks best at sizes that are no whole multiple.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // SDL_VIDEODRIVER, when set, overrides the choice, e.g. KMSDRM on a console without a desktop.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    const std::string drivers = VideoDrivers(error);
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    *error = display && *display ? "cannot reach display " + std::string(display) + ": " + SDL_GetError()
                                 : std::string(SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                             SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) {
    // After the renderer, which may make the window anew for its kind of drawing.
    ShowIcon(window_, icon_);
    SetLegacyTitle(window_, title);
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 200);
    // The font's pixels stay sharp-edged blocks, as on the monitor, however the window is scaled.
    if (text_) SDL_SetTextureScaleMode(text_, SDL_ScaleModeNearest);
    indexed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    trueColour_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  }
  if (!text_ || !indexed_ || !trueColour_) {
    *error = SDL_GetError();
    return false;
  }
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // only the buttons matter; moving the mouse need wake no one
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // Every mode fills a 4:3 screen, as on the monitor of the time; the window letterboxes it.
  SDL_RenderSetLogicalSize(renderer_, 640, 480);
  return true;
}

void WindowDisplay::Destroy() {
  if (trueColour_) SDL_DestroyTexture(trueColour_);
  if (indexed_) SDL_DestroyTexture(indexed_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  trueColour_ = indexed_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

void WindowDisplay::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quitAsked_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) buttons_.ReleaseAll(kKeySources);  // no key-up follows
      redraw_ = true;  // exposed, resized, restored: show the frame again
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = 0;
      const int source = MouseSource(event.button.button, &bit);
      if (source < 0) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons_.Press(source, bit);
      } else {
        buttons_.Release(source);
      }
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      if (key == SDLK_q || key == SDLK_ESCAPE) {
        quitAsked_ = true;
      } else if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (!event.key.repeat) ToggleFullscreen();
      } else if (key == SDLK_s) {
        if (!event.key.repeat) screenPictureAsked_ = true;
      } else if (const int source = KeySource(key); source >= 0) {
        buttons_.Press(source, kKeyButtons[source - kFirstKey].button);
      }
      break;
    }
    case SDL_KEYUP:
      if (const int source = KeySource(event.key.keysym.sym); source >= 0) buttons_.Release(source);
      break;
    default:
      break;
  }
}

void WindowDisplay::ShowNewTitle() {
  std::string title;
  {
    std::lock_guard lock(titleMutex_);
    title.swap(newTitle_);
  }
  if (title.empty()) return;
  SDL_SetWindowTitle(window_, title.c_str());
  SetLegacyTitle(window_, title);
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void WindowDisplay::Present() {
  SDL_Texture* texture = nullptr;
  switch (shown_.mode) {
    case VideoMode::kText: texture = text_; break;
    case VideoMode::kIndexed320x200: texture = indexed_; break;
    case VideoMode::kTrueColour640x480: texture = trueColour_; break;
    default: break;
  }
  if (texture && upload_) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      ToArgb(shown_, static_cast<uint32_t*>(pixels), static_cast<std::size_t>(pitch));
      SDL_UnlockTexture(texture);
    }
  }
  upload_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the whole window: the bars beside the picture and the dark text screen
  if (texture) SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  redraw_ = false;
}

}  // namespace pc
