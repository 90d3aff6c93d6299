#include "pc/faces/web/web_face.h"

#include <chrono>
#include <utility>

#include "pc/machine.h"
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

// Six-bit DAC components to eight bits, so that 63 is full white.
uint8_t EightBits(uint8_t sixBits) { return static_cast<uint8_t>(sixBits << 2 | sixBits >> 4); }

// The visible part of video memory as the canvas's red, green, blue, alpha bytes; false for a mode with no
// picture (text), which the page shows in its own way.
bool ToRgba(VideoMode mode, const VideoCard& video, const Dac& dac, std::vector<uint8_t>& rgba, int* width,
            int* height) {
  const uint8_t* in = video.memory.data();
  if (mode == VideoMode::kTrueColour640x480) {
    *width = 640;
    *height = 480;
    rgba.resize(640 * 480 * 4);
    uint8_t* out = rgba.data();
    for (std::size_t pixel = 0; pixel < 640 * 480; ++pixel, in += 3, out += 4) {
      out[0] = in[2];  // stored blue, green, red
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
    return true;
  }
  if (mode == VideoMode::kIndexed320x200) {
    *width = 320;
    *height = 200;
    rgba.resize(320 * 200 * 4);
    uint8_t* out = rgba.data();
    for (std::size_t pixel = 0; pixel < 320 * 200; ++pixel, out += 4) {
      const auto& colour = dac.entry[in[pixel]];
      out[0] = EightBits(colour[0]);
      out[1] = EightBits(colour[1]);
      out[2] = EightBits(colour[2]);
      out[3] = 255;
    }
    return true;
  }
  return false;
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
  // What the old mode showed last is what stays on the canvas, such as the last picture at the end.
  Present(true);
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
  if (!dirty_ || !machine_ || (!force && now - lastPresent_ < kPresentEvery)) return;
  int width = 0, height = 0;
  if (ToRgba(shown_, std::as_const(*machine_).video(), machine_->dac(), rgba_, &width, &height)) {
    page_frame(rgba_.data(), width, height);
  }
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
