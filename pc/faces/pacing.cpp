/*
 * Works out when the next row or retrace is due from the times passed in; waiting is left to the
 * caller.
 */
#include "pc/faces/pacing.h"

namespace pc {

namespace {

// Lagging the pace by more than this means the program was busy elsewhere: start the pace afresh.
constexpr auto kMostLag = std::chrono::milliseconds(100);

}  // namespace

RowPacer::RowPacer(uint32_t rowsPerSecond) {
  if (rowsPerSecond > 0) {
    period_ = std::chrono::duration_cast<WindowClock::duration>(std::chrono::nanoseconds(1'000'000'000 / rowsPerSecond));
  }
}

WindowClock::time_point RowPacer::RowStored(WindowClock::time_point now) {
  if (period_ == WindowClock::duration::zero()) return now;
  if (!started_ || now - due_ > kMostLag) due_ = now;
  started_ = true;
  // Counted from the last due time, not from now, so small delays are made up: at 1 ms a row, rows
  // stored at 10 and 13 ms are due at 11 and 12.
  due_ += period_;
  return due_;
}

int64_t RetraceClock::FrameAt(WindowClock::time_point now) const {
  return now < origin_ ? 0 : (now - origin_) / kPeriod;
}

bool RetraceClock::InRetrace(WindowClock::time_point now) {
  const int64_t frame = FrameAt(now);
  // Looks in frames 3 and 7 each see one retrace; those between are dropped.
  if (frame == lastSeen_) return false;
  lastSeen_ = frame;
  return true;
}

WindowClock::time_point RetraceClock::NextRetrace(WindowClock::time_point now) const {
  return origin_ + (FrameAt(now) + 1) * kPeriod;
}

}  // namespace pc
