#include "plasmagen/run_loop.h"

#include "plasmagen/plasma_pixel.h"
#include "toolkit/display.h"
#include "toolkit/frame.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"

namespace plasmagen {

namespace {

// The loop's state, global to the program as the design has it.
int32_t row = 0;
toolkit::FrameWindow cursor;

void ResetState() {
  toolkit::ResetToolkit();
  waveTable = {};
  paramBank = {};
  row = 0;
  cursor = {};
}

void NewParams() { toolkit::NewParams(paramBank); }

}  // namespace

int Main() {
  ResetState();
  if (!toolkit::StartFrame()) return 0;
  toolkit::BuildWaveTables(waveTable);
  NewParams();
  RunLoop();
  return 0;
}

void RunLoop() {
  using toolkit::ButtonState;
  for (;;) {
    toolkit::StartCursor(cursor, 0);
    row = 0;
    for (;;) {
      // Polled before the row, acted on after it.
      toolkit::PollButtons();
      for (int32_t x = 0; x < 640; ++x) {
        const Rgb pixel = PlasmaPixel(x, row);
        toolkit::StorePixel(cursor, static_cast<uint8_t>(pixel.red), static_cast<uint8_t>(pixel.green),
                            static_cast<uint8_t>(pixel.blue));
        toolkit::AdvanceCursor(cursor, 3);
      }
      ++row;
      if (row == 480 || ButtonState != 0) break;
    }
    switch (ButtonState) {
      case 2:
        SavePicture();
        NewParams();
        break;
      case 1:
        NewParams();
        break;
      case 4:
        toolkit::RevertParams(paramBank);
        break;
      default:
        break;
    }
    NewParams();
    if (ButtonState == 3) {
      toolkit::EndInTextMode();
      return;
    }
  }
}

void SavePicture() {
  toolkit::MakePictureName("MEG", 5);
  toolkit::CreatePicture(640, 480);
  for (int32_t y = 479; y >= 0; --y) {
    for (int32_t x = 0; x < 640; ++x) {
      const Rgb pixel = PlasmaPixel(x, y);
      toolkit::WritePictureByte(static_cast<uint8_t>(pixel.blue));
      toolkit::WritePictureByte(static_cast<uint8_t>(pixel.green));
      toolkit::WritePictureByte(static_cast<uint8_t>(pixel.red));
    }
  }
  toolkit::ClosePicture();
}

}  // namespace plasmagen
