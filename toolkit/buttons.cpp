/*
 * Turns the polled button word into parameter bank steps and an end flag.
 */
#include "toolkit/buttons.h"

#include "toolkit/program_frame.h"

namespace toolkit {

bool StepAfterPicture(SceneParamBank& bank, void (*savePicture)()) {
  // A reference, so the return reads the word as it stands after the calls below.
  const uint16_t& ButtonState = State().ButtonState;
  switch (ButtonState) {
    case kRightButton:
      savePicture();
      NewParams(bank);
      break;
    case kLeftButton:
      NewParams(bank);
      break;
    case kMiddleButton:
      RevertParams(bank);
      break;
    // Both buttons give 1 | 2 = 3, which matches no case.
    default:
      break;
  }
  NewParams(bank);
  return ButtonState == kLeftAndRight;
}

}  // namespace toolkit
