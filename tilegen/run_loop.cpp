#include "tilegen/run_loop.h"

#include "tilegen/tile_synthesis.h"
#include "tilegen/views.h"
#include "toolkit/buttons.h"
#include "toolkit/program_frame.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"

namespace tilegen {

namespace {

void WaitForAButton() {
  do {
    toolkit::PollButtons();
  } while (toolkit::ButtonState == 0);
}

}  // namespace

int Main() {
  program = ProgramState{};
  toolkit::ResetToolkit();
  if (!toolkit::StartFrame()) return 0;
  toolkit::NewParams(program.paramBank);
  toolkit::BuildWaveTables(program.waveTable);
  RunLoop();
  return 0;
}

void RunLoop() {
  using toolkit::ButtonState;
  for (;;) {
    SynthesiseTile();
    DrawFloorView();
    DrawTiledView();
    // No wait for a release: a button still held from the last tile counts at once.
    WaitForAButton();
    // Whole states only: a button together with another acts like the left button.
    if (ButtonState == toolkit::kRightButton) SaveTile();
    if (ButtonState == toolkit::kMiddleButton) toolkit::RevertParams(program.paramBank);
    toolkit::NewParams(program.paramBank);
    if (ButtonState == toolkit::kLeftAndRight) {
      toolkit::EndInTextMode();
      return;
    }
  }
}

void SaveTile() {
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  toolkit::CreatePicture(kTileSize, kTileSize);
  for (int r = kTileSize - 1; r >= 0; --r) {
    for (int c = 0; c < kTileSize; ++c) {
      const Texel& texel = program.tileTable.at(r, c);
      toolkit::WritePicturePixel(texel.blue, texel.green, texel.red);
    }
  }
  toolkit::ClosePicture();
}

}  // namespace tilegen
