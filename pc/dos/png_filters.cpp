#include "pc/dos/png_filters.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace pc {

namespace {

enum FilterType : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

uint8_t Paeth(int left, int above, int aboveLeft) {
  const int estimate = left + above - aboveLeft;
  const int toLeft = std::abs(estimate - left);
  const int toAbove = std::abs(estimate - above);
  const int toAboveLeft = std::abs(estimate - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<uint8_t>(left);
  return static_cast<uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// How far a filtered byte is from zero, read as a signed byte.
inline unsigned Magnitude(uint8_t byte) { return byte < 128 ? byte : 256u - byte; }

// The row's bytes under one filter into out, and the sum of their magnitudes; above is never null here. The
// pixels at the row's start, which have none to their left, go first, so that the loops over the rest have no
// test inside and the compiler can vectorise them.
std::size_t Apply(FilterType type, std::size_t pixelBytes, const uint8_t* above, const uint8_t* row,
                  std::size_t bytes, uint8_t* out) {
  const std::size_t head = pixelBytes < bytes ? pixelBytes : bytes;
  std::size_t sum = 0;
  switch (type) {
    case kNone:
      std::memcpy(out, row, bytes);
      for (std::size_t i = 0; i < bytes; ++i) sum += Magnitude(row[i]);
      return sum;
    case kSub:
      for (std::size_t i = 0; i < head; ++i) sum += Magnitude(out[i] = row[i]);
      for (std::size_t i = head; i < bytes; ++i) sum += Magnitude(out[i] = static_cast<uint8_t>(row[i] - row[i - pixelBytes]));
      return sum;
    case kUp:
      for (std::size_t i = 0; i < bytes; ++i) sum += Magnitude(out[i] = static_cast<uint8_t>(row[i] - above[i]));
      return sum;
    case kAverage:
      for (std::size_t i = 0; i < head; ++i) sum += Magnitude(out[i] = static_cast<uint8_t>(row[i] - (above[i] >> 1)));
      for (std::size_t i = head; i < bytes; ++i) {
        sum += Magnitude(out[i] = static_cast<uint8_t>(row[i] - ((row[i - pixelBytes] + above[i]) >> 1)));
      }
      return sum;
    case kPaeth:
      for (std::size_t i = 0; i < head; ++i) sum += Magnitude(out[i] = static_cast<uint8_t>(row[i] - above[i]));
      for (std::size_t i = head; i < bytes; ++i) {
        sum += Magnitude(out[i] = static_cast<uint8_t>(
                             row[i] - Paeth(row[i - pixelBytes], above[i], above[i - pixelBytes])));
      }
      return sum;
  }
  return sum;
}

}  // namespace

void FilterRow(uint8_t allowed, std::size_t pixelBytes, const uint8_t* previous, const uint8_t* row,
               std::size_t bytes, uint8_t* out) {
  if (allowed == 0) allowed = kPngNone;
  thread_local std::vector<uint8_t> zeros, spare;
  if (!previous) {
    if (zeros.size() < bytes) zeros.assign(bytes, 0);
    previous = zeros.data();
  }
  if (spare.size() < bytes) spare.resize(bytes);
  // Each filter is tried in the spare room or, once one has been kept there, in out, the two then changing
  // places: the best so far is never copied.
  uint8_t* trial = out + 1;
  uint8_t* other = spare.data();
  uint8_t* kept = nullptr;
  uint8_t keptType = kNone;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (uint8_t type = kNone; type <= kPaeth; ++type) {
    if (!(allowed & (1u << type))) continue;
    if (allowed == (1u << type)) {  // the only one: nothing to weigh
      out[0] = type;
      Apply(static_cast<FilterType>(type), pixelBytes, previous, row, bytes, out + 1);
      return;
    }
    const std::size_t sum = Apply(static_cast<FilterType>(type), pixelBytes, previous, row, bytes, trial);
    if (sum < best) {
      best = sum;
      keptType = type;
      kept = trial;
      std::swap(trial, other);
    }
  }
  out[0] = keptType;
  if (kept && kept != out + 1) std::memcpy(out + 1, kept, bytes);
}

}  // namespace pc
