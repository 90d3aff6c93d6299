#pragma once
// The clocks of the window: the drawing pace and the display's vertical retrace.

#include <chrono>
#include <cstdint>

namespace pc {

using WindowClock = std::chrono::steady_clock;

// Spreads stored rows evenly at a number of rows a second (0: no pacing). Time the program spent elsewhere,
// waiting for a button say, is not made up afterwards with a burst of rows.
class RowPacer {
 public:
  explicit RowPacer(uint32_t rowsPerSecond);
  // Whether rows are paced at all: at full speed a row need not even read the clock.
  bool Paces() const { return period_ != WindowClock::duration::zero(); }
  // A row has just been stored: the time before which the next one should not be.
  WindowClock::time_point RowStored(WindowClock::time_point now);

 private:
  WindowClock::duration period_{};
  WindowClock::time_point due_{};
  bool started_ = false;
};

// A retrace begins 70 times a second and is seen by the first look after it began, so that a loop waiting for
// one retrace a step takes one display frame a step.
class RetraceClock {
 public:
  explicit RetraceClock(WindowClock::time_point origin) : origin_(origin) {}
  bool InRetrace(WindowClock::time_point now);
  // When the next retrace begins.
  WindowClock::time_point NextRetrace(WindowClock::time_point now) const;

  static constexpr WindowClock::duration kPeriod =
      std::chrono::duration_cast<WindowClock::duration>(std::chrono::nanoseconds(1'000'000'000 / 70));

 private:
  int64_t FrameAt(WindowClock::time_point now) const;

  WindowClock::time_point origin_;
  int64_t lastSeen_ = -1;
};

}  // namespace pc
