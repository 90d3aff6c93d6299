#pragma once
// The kept pictures drawn again K times finer, beside them: the host says where they go and at what scale
// before the run; each program hands over its rows, in order, when a picture is kept.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace toolkit {

// Fills fine row y (0 the top) with width pixels of red, green, blue bytes; may run on many threads at once.
using FineRowFunction = std::function<void(int32_t y, uint8_t* rgb)>;

struct FineOutput {
  // 1: nothing more is written.
  int32_t scale = 1;
  // Writes a width x height picture from its rows, named after the kept picture's DOS name (e.g.
  // "MEGABCDE.BMP"), as the host chooses.
  std::function<void(std::string_view keptName, int32_t width, int32_t height, const FineRowFunction& row)> write;
};

// Set by the host; unlike the toolkit's state it outlives ResetToolkit, as it belongs to the run, not to the
// program.
extern FineOutput fineOutput;

// The scale when fine pictures are to be written, else 0.
int32_t FineScale();

// Writes the fine picture of the picture just closed, under a name made from its own.
void WriteFinePicture(int32_t width, int32_t height, const FineRowFunction& row);

}  // namespace toolkit
