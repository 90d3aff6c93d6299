#pragma once
// A term of the design's pixel grid at a position K times finer: at the grid's points K times the design's
// value, and on a straight line between two neighbouring points, where the design has no value.

#include <cstdint>

namespace toolkit {

// fine: a nonnegative position on the fine grid; at(i): the design's value at its point i.
template <class At>
int32_t BetweenGridPoints(int32_t scale, int32_t fine, At at) {
  const int32_t point = fine / scale, within = fine % scale;
  const int32_t from = at(point), to = at(point + 1);
  return scale * from + (to - from) * within;
}

}  // namespace toolkit
