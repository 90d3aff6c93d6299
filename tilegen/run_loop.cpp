#include "tilegen/run_loop.h"

#include <memory>

#include "tilegen/tile_fine.h"
#include "tilegen/tile_synthesis.h"
#include "tilegen/views.h"
#include "toolkit/buttons.h"
#include "toolkit/fine_output.h"
#include "toolkit/program_frame.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/run.h"

namespace tilegen {

namespace {

void WaitForAButton() {
  do {
    toolkit::PollButtons();
  } while (toolkit::State().ButtonState == 0);
}

// The tile finer, alone, from the bank it was made from: the save runs, and the views are shown, before
// NewParams.
void WriteFineTile(toolkit::FineTarget target) {
  const int32_t scale = toolkit::FineScale(target);
  const auto plan = std::make_shared<FineTilePlan>();
  PrepareFineTilePlan(*plan, scale);
  toolkit::WriteFinePicture(target, FineTileSize(scale), FineTileSize(scale),
                            [plan](int32_t r, uint8_t* rgb) { FineTileRow(*plan, r, rgb); });
}

}  // namespace

int Main() {
  ProgramState& program = toolkit::CurrentRun().Fresh<ProgramState>();
  toolkit::ResetToolkit();
  toolkit::SetFineWriters([] { WriteFineTile(toolkit::FineTarget::kKept); },
                          [] { WriteFineTile(toolkit::FineTarget::kScreen); });
  if (!toolkit::StartFrame()) return 0;
  toolkit::NewParams(program.paramBank);
  toolkit::BuildWaveTables(program.waveTable);
  RunLoop();
  return 0;
}

void RunLoop() {
  ProgramState& program = Program();
  const uint16_t& ButtonState = toolkit::State().ButtonState;
  for (;;) {
    SynthesiseTile();
    ++toolkit::State().picturesShown;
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
  const ProgramState& program = Program();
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
