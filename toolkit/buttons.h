#pragma once
// The mouse driver's button word, as every program reads it after PollButtons, and the decision after a picture
// that plasmagen and scenegen share.

#include <cstdint>

#include "toolkit/parambank.h"

namespace toolkit {

inline constexpr uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
// Left and right together: the end of plasmagen, scenegen and tilegen (landgen ends on the right button alone).
inline constexpr uint16_t kLeftAndRight = kLeftButton | kRightButton;

// plasmagen's and scenegen's step after a picture, on the word of the last poll: right saves the picture and
// draws a new set, left draws one, middle brings back the previous set; then one more set is drawn, whatever
// the buttons (so left draws two, and any other word only abandons the picture). True when left and right
// together end the program, which it then does without another step.
[[nodiscard]] bool StepAfterPicture(SceneParamBank& bank, void (*savePicture)());

}  // namespace toolkit
