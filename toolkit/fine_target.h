#pragma once
// What a host hands a run for its fine pictures: where each target goes, and at what scale.

#include <cstdint>
#include <functional>
#include <string_view>

namespace toolkit {

// Fills fine row y (0 the top) with width pixels of red, green, blue bytes; may run on many threads at once. It
// owns what it reads, a copy of the program's state at the moment it was handed over, so a host may keep it and
// compute the rows later, while the program goes on.
using FineRowFunction = std::function<void(int32_t y, uint8_t* rgb)>;

// Which picture is drawn finer: the one just kept, or the one on the screen.
enum class FineTarget : uint8_t { kKept, kScreen };

struct FineOutput {
  // For the kept pictures (--scale) and for the screen's (the window's key); 0 or 1: none.
  int32_t keptScale = 1, screenScale = 0;
  // Writes a width x height picture from its rows. kept: named after the kept picture's DOS name (e.g.
  // "MEGABCDE.BMP"); screen: after the number of the picture on the screen in the run, from 1, and the DOS
  // name of the picture kept last when that is the one on the screen (else empty).
  std::function<void(std::string_view keptName, int32_t width, int32_t height, const FineRowFunction& row)> kept;
  std::function<void(int32_t number, std::string_view keptName, int32_t width, int32_t height,
                     const FineRowFunction& row)>
      screen;
};

}  // namespace toolkit
