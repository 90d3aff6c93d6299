#include "scenegen/run_loop.h"

#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_picture.h"
#include "scenegen/scene_tables.h"
#include "toolkit/display.h"
#include "toolkit/program_frame.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/random.h"

namespace scenegen {

namespace {

// The loop's state, global to the program as the design has it.
int32_t row = 0;
int32_t column = 0;
toolkit::FrameWindow cursor;

void ResetState() {
  scenePicture.Reset();
  toolkit::ResetToolkit();
  waveTable = {};
  paramBank = {};
  horizonProfile = {};
  scene = {};
  row = 0;
  column = 0;
  cursor = {};
}

void NewParams() { toolkit::NewParams(paramBank); }

void StartPicture() {
  BuildHorizonProfile();
  scenePicture.Begin(horizonProfile);
  scene.GroundBase.red = toolkit::Random(255);
  scene.GroundBase.green = toolkit::Random(255);
  scene.GroundBase.blue = toolkit::Random(255);
  // The screen is not cleared: an abandoned picture leaves the older one's lower rows.
  toolkit::StartCursor(cursor, 0);
  row = 0;
}

void DrawRow() {
  BeginSceneRow(row);
  const uint8_t* rgb = scenePicture.Row(row, +1);
  for (column = 0; column < kSceneWidth; ++column, rgb += 3) {
    toolkit::StorePixel(cursor, rgb[0], rgb[1], rgb[2]);
    toolkit::AdvanceCursor(cursor, 3);
  }
}

}  // namespace

int Main() {
  // However the program ends, by its buttons or by a call that ends it, no row is left computing behind it.
  struct EndRows {
    ~EndRows() { scenePicture.End(); }
  } endRows;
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
    StartPicture();
    for (;;) {
      DrawRow();
      // Polled after the row; the state tested is the one seen after the row just drawn.
      toolkit::PollButtons();
      ++row;
      if (row == kSceneHeight || ButtonState != 0) break;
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
  toolkit::MakePictureName("Pic", 5);
  toolkit::CreatePicture(kSceneWidth, kSceneHeight);
  // Runs to its end even when nothing can be written, so that it draws the same random numbers: its own
  // row 320 draws a new set, which textures the saved sky.
  // Ground rows that the screen pass computed from the same inputs are written as they are.
  for (row = kSceneHeight - 1; row >= 0; --row) {
    BeginSceneRow(row);
    const uint8_t* rgb = scenePicture.Row(row, -1);
    for (column = 0; column < kSceneWidth; ++column, rgb += 3) {
      toolkit::WritePicturePixel(rgb[2], rgb[1], rgb[0]);
    }
  }
  toolkit::ClosePicture();
}

}  // namespace scenegen
