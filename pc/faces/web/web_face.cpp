#include "pc/faces/web/web_face.h"

#include <chrono>
#include <utility>

#include "pc/machine.h"
#include "pc/faces/frame.h"
#include "pc/faces/web/page_bridge.h"

namespace pc {

namespace {

// How long the program may keep the browser's one thread at full speed before the page gets a turn: two
// display frames, so that a picture drawn in a few dozen milliseconds is not held up by showing it.
constexpr auto kTurnEvery = std::chrono::milliseconds(33);
// How often a paced picture is shown as it grows: every display frame.
constexpr auto kPresentEvery = std::chrono::milliseconds(16);
// A wait shorter than this is left to add up: a timer is rarely that exact once timers nest.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);
// How long a poll with nothing drawn waits, as in the window.
constexpr auto kIdlePoll = std::chrono::milliseconds(10);

// The screen as the canvas's red, green, blue, alpha bytes, drawn as the window draws it; false for a mode
// that shows nothing.
bool ToRgba(const FrameSnapshot& snapshot, std::vector<uint8_t>& rgba, int* width, int* height) {
  const FrameShape shape = ShapeOf(snapshot.mode);
  if (shape.width == 0) return false;
  *width = shape.width;
  *height = shape.height;
  rgba.resize(static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height) * 4);
  ToArgb(snapshot, reinterpret_cast<uint32_t*>(rgba.data()), static_cast<std::size_t>(shape.width) * 4);
  // 0xAARRGGBB is stored blue, green, red, alpha
  for (std::size_t at = 0; at < rgba.size(); at += 4) std::swap(rgba[at], rgba[at + 2]);
  return true;
}

int ModeNumber(VideoMode mode) {
  switch (mode) {
    case VideoMode::kText: return 0;
    case VideoMode::kIndexed320x200: return 1;
    case VideoMode::kTrueColour640x480: return 2;
    default: return 3;
  }
}

}  // namespace

WebFace::WebFace(uint32_t rowsPerSecond)
    : pacer_(rowsPerSecond),
      retrace_(WindowClock::now()),
      lastTurn_(WindowClock::now()),
      lastPresent_(WindowClock::now()) {}

void WebFace::ModeChanged(VideoMode mode) {
  // What the old mode showed last is what stays on the canvas, such as the last picture at the end: the text
  // screen is shown until the first picture, as the start-up writes and dims it.
  Present(true);
  if (shown_ != VideoMode::kText) pictureShown_ = true;
  shown_ = mode;
  dirty_ = true;
  page_mode(ModeNumber(mode));
}

void WebFace::RowStored() {
  dirty_ = true;
  if (quitAsked_ || machine_->QuitRequested()) {  // someone waits for the end: no more pacing
    YieldWhenDue();
    return;
  }
  const WindowClock::time_point now = WindowClock::now();
  const WindowClock::time_point due = pacer_.RowStored(now);
  if (due - now < kShortestSleep) {
    YieldWhenDue();
    return;
  }
  Present(false);
  Sleep(due - now);
}

uint16_t WebFace::MouseButtons(bool idle) {
  if (!idle) dirty_ = true;
  // Forwarded here, where the driver looks at it next.
  if (quitAsked_) machine_->RequestQuit();
  if (idle) {
    Present(true);
    Sleep(kIdlePoll);
  } else {
    YieldWhenDue();
  }
  return buttons_.Poll(idle);
}

bool WebFace::InRetrace() {
  const WindowClock::time_point now = WindowClock::now();
  if (retrace_.InRetrace(now)) return true;
  Present(false);
  Sleep(retrace_.NextRetrace(now) - now);  // the caller is bound to look again
  return false;
}

void WebFace::FileChanged(FileChange change, std::string_view name) {
  page_file(static_cast<int>(change), name.data(), name.size());
}

void WebFace::ProgramEnded() { Present(true); }

void WebFace::Present(bool force) {
  const WindowClock::time_point now = WindowClock::now();
  // Text and the palette change without a row stored: the text screen is looked at every time.
  const bool textShown = shown_ == VideoMode::kText && !pictureShown_;
  if ((!dirty_ && !textShown) || !machine_ || (!force && now - lastPresent_ < kPresentEvery)) return;
  if (shown_ == VideoMode::kText && pictureShown_) return;
  int width = 0, height = 0;
  TakeSnapshot(shown_, std::as_const(*machine_).video(), machine_->dac(), machine_->textScreen(), snapshot_);
  if (ToRgba(snapshot_, rgba_, &width, &height)) page_frame(rgba_.data(), width, height);
  dirty_ = false;
  lastPresent_ = now;
}

void WebFace::YieldWhenDue() {
  if (WindowClock::now() - lastTurn_ < kTurnEvery) return;
  Present(true);
  page_yield();
  lastTurn_ = WindowClock::now();
}

void WebFace::Sleep(WindowClock::duration duration) {
  page_sleep(std::chrono::duration<double, std::milli>(duration).count());
  lastTurn_ = WindowClock::now();
}

}  // namespace pc
