#pragma once
// The SDL2 window, on a thread of its own: it pumps the events into the button word and presents the frames
// the program hands over, at the display's rate, so that presenting never holds up the drawing.

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "pc/faces/held_buttons.h"
#include "pc/faces/window/frame_mailbox.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace pc {

class WindowDisplay {
 public:
  WindowDisplay(FrameMailbox& frames, ButtonInput& buttons) : frames_(frames), buttons_(buttons) {}
  ~WindowDisplay() { Close(); }
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Opens the window with its icon (WindowIconPixels, or null) and starts its thread; false with SDL's reason
  // when no display can be opened.
  bool Open(const std::string& title, const unsigned char* icon, std::string* error);
  // Closes the window and waits for its thread.
  void Close();
  // Shown from the next display frame on; any thread.
  void SetTitle(std::string title);
  // A person pressed Q or Escape, or closed the window.
  bool QuitAsked() const { return quitAsked_.load(); }
  // A person pressed S since the last call: the picture on the screen, finer.
  bool TakeScreenPictureAsked() { return screenPictureAsked_.exchange(false); }

 private:
  // Hands the empty string, or the reason it failed, to opened once the window is there.
  void Run(const std::string& title, std::promise<std::string>& opened);
  bool Create(const std::string& title, std::string* error);
  void Destroy();
  void Handle(const SDL_Event& event);
  void ShowNewTitle();
  void ToggleFullscreen();
  void Present();

  FrameMailbox& frames_;
  ButtonInput& buttons_;
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> quitAsked_ = false;
  std::atomic<bool> screenPictureAsked_ = false;
  std::mutex titleMutex_;
  std::string newTitle_;  // empty: no change since the last frame

  const unsigned char* icon_ = nullptr;  // set before the thread starts

  // Display thread only.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* text_ = nullptr;
  SDL_Texture* indexed_ = nullptr;
  SDL_Texture* trueColour_ = nullptr;
  bool sdlStarted_ = false;
  FrameSnapshot shown_;
  bool upload_ = false;
  bool redraw_ = true;
};

}  // namespace pc
