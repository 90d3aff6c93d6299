#include "landgen/run_loop.h"

#include <cstdint>
#include <optional>

#include "landgen/land_picture.h"
#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "toolkit/buttons.h"
#include "toolkit/display.h"
#include "toolkit/program_frame.h"
#include "toolkit/fast/rows_for_run.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"

namespace landgen {

namespace {

// The blue byte of the bottom-right pixel: every picture is drawn from there, right to left, upwards.
constexpr int32_t kFirstPixelAddress = toolkit::kFrameRowBytes * (kPictureHeight - 1) + 3 * (kPictureWidth - 1);
constexpr uint16_t kEndButtons = toolkit::kRightButton;  // alone

// The rows computed ahead, made anew with every run; stopped before the state they read is.
std::optional<LandPicture> picture;

// Draws the current row through the cursor and into the row buffer, which fills from its end: the first pixel
// computed is the rightmost. The pixels are PixelColour's and ReflectPixel's, computed ahead from the row
// alone, so the colour state's set-up of the row is not needed here.
void DrawRow() {
  const uint8_t* rgb = picture->Row(program.colourState.row);
  toolkit::StorePixelsLeftward(program.cursor, rgb, kPictureWidth);
  toolkit::FrameBytesLeftward(rgb, kPictureWidth, program.rowBuffer.data());
}

// Draws and writes rows from the bottom up until the last is done or a button is found down after a row.
void DrawPicture() {
  int32_t& row = program.colourState.row;
  toolkit::StartCursor(program.cursor, kFirstPixelAddress);
  row = kPictureHeight - 1;
  for (;;) {
    DrawRow();
    toolkit::WritePictureRow(program.rowBuffer.data(), toolkit::kFrameRowBytes);
    toolkit::PollButtons();
    --row;
    if (row == -1 || toolkit::ButtonState != 0) return;
  }
}

void WaitForButton() {
  do toolkit::PollButtons();
  while (toolkit::ButtonState == 0);
}

}  // namespace

int Main() {
  const toolkit::RowsForRun endRows(picture);
  program = ProgramState{};
  toolkit::ResetToolkit();
  if (!toolkit::StartFrame()) return 0;
  picture.emplace();  // only now, as plasmagen's: the workers start with it
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  RunLoop();
  return 0;
}

void RunLoop() {
  for (;;) {
    toolkit::CreatePicture(kPictureWidth, kPictureHeight, toolkit::PictureNaming::kWhileDrawn);
    toolkit::NewParams(program.paramBank);
    ComputeRidges();
    picture->Begin();
    DrawPicture();
    picture->End();
    const bool finished = program.colourState.row == -1;
    // Closed before the wait, so that a finished landscape is complete on disk while it is shown.
    toolkit::ClosePicture();
    if (!finished) toolkit::DeleteUnfinishedPicture();
    // The state read here, not the one that interrupted the picture, decides what follows.
    WaitForButton();
    // An interrupted picture's name is free again, so the next picture takes it.
    if (finished) toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
    if (toolkit::ButtonState == kEndButtons) {
      toolkit::EndInTextMode();
      while (toolkit::ButtonState != 0) toolkit::PollButtons();
      return;
    }
  }
}

}  // namespace landgen
