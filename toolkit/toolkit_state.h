#pragma once
// Everything the toolkit keeps from one call to the next, in one record that each run owns, made anew as the
// run's program starts, so that nothing can be left over from the last run.

#include <cstdint>
#include <string>

#include "pc/registers.h"
#include "toolkit/display_unit.h"
#include "toolkit/open_picture.h"

namespace toolkit {

struct ToolkitState {
  // The mouse driver's button word from the last poll: bit 0 left, bit 1 right, bit 2 middle.
  uint16_t ButtonState = 0;
  // The work block of start-up, reserved and never read.
  pc::FarPointer workBlock;
  // The random generator's whole state; zero at start, set once from the clock by SeedRandomFromClock.
  uint32_t randomSeed = 0;
  DisplayUnit display;
  // The program's current picture name, without its extension, and the picture file being written.
  std::string pictureName;
  OpenPicture picture;
  // Called by ClosePicture for a picture written whole: the program's writer of its fine picture, when one is
  // to be written.
  void (*pictureKept)() = nullptr;
  // Called by PollButtons when a person asked for the picture on the screen finer; and that picture's number
  // in the run, from 1, which each program counts as it starts a picture.
  void (*screenPictureAsked)() = nullptr;
  int32_t picturesShown = 0;
  // The last picture kept whole: its number and DOS name. While picturesShown still is that number, the picture
  // on the screen is the one kept (a landscape shown finished); 0 once it is deleted again.
  int32_t keptShown = 0;
  std::string keptFileName;
};

}  // namespace toolkit
