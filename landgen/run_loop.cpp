#include "landgen/run_loop.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "landgen/land_fine.h"
#include "landgen/land_picture.h"
#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "toolkit/buttons.h"
#include "toolkit/display.h"
#include "toolkit/fine_output.h"
#include "toolkit/program_frame.h"
#include "toolkit/fast/rows_for_run.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/run.h"

namespace landgen {

namespace {

// The blue byte of the bottom-right pixel: every picture is drawn from there, right to left, upwards.
constexpr int32_t kFirstPixelAddress = toolkit::kFrameRowBytes * (kPictureHeight - 1) + 3 * (kPictureWidth - 1);
constexpr uint16_t kEndButtons = toolkit::kRightButton;  // alone

// What the run loop keeps in the run beside the program's record: the rows computed ahead, made anew with every
// run and stopped before the state they read is.
struct RunLoopState {
  std::optional<LandPicture> picture;
};

RunLoopState& Loop() { return toolkit::CurrentRun().Part<RunLoopState>(); }

// Draws the current row through the cursor and into the row buffer, which fills from its end: the first pixel
// computed is the rightmost. The pixels are PixelColour's and ReflectPixel's, computed ahead from the row
// alone, so the colour state's set-up of the row is not needed here.
void DrawRow() {
  ProgramState& program = Program();
  const uint8_t* rgb = Loop().picture->Row(program.colourState.row);
  toolkit::StorePixelsLeftward(program.cursor, rgb, kPictureWidth);
  toolkit::FrameBytesLeftward(rgb, kPictureWidth, program.rowBuffer.data());
}

// Draws and writes rows from the bottom up until the last is done or a button is found down after a row.
void DrawPicture() {
  ProgramState& program = Program();
  const uint16_t& ButtonState = toolkit::State().ButtonState;
  int32_t& row = program.colourState.row;
  toolkit::StartCursor(program.cursor, kFirstPixelAddress);
  row = kPictureHeight - 1;
  for (;;) {
    DrawRow();
    toolkit::WritePictureRow(program.rowBuffer.data(), toolkit::kFrameRowBytes);
    toolkit::PollButtons();
    --row;
    if (row == -1 || ButtonState != 0) return;
  }
}

void WaitForButton() {
  do toolkit::PollButtons();
  while (toolkit::State().ButtonState == 0);
}

// A landscape finer, from the bank it was drawn from: one kept when finished (an interrupted one, closed too
// before it is deleted, has none), or the one on the screen, whole or not. Its rows run right to left, as the
// landscape's do: profile position p is fine column 640 K - 1 - p, so the picture's pixel (x, y) is fine pixel
// (K x + K - 1, K y).
void WriteFineLandscape(toolkit::FineTarget target) {
  ProgramState& program = Program();
  if (target == toolkit::FineTarget::kKept && program.colourState.row != -1) return;
  const int32_t scale = toolkit::FineScale(target);
  const auto bank = std::make_shared<const FineLandBank>(MakeFineLandBank(program.paramBank, scale));
  const int32_t width = FineLandWidth(scale);
  toolkit::WriteFinePicture(target, width, FineLandHeight(scale), [bank, width](int32_t y, uint8_t* rgb) {
    FineLandRow(*bank, y, rgb);
    for (int32_t left = 0, right = width - 1; left < right; ++left, --right) {
      std::swap_ranges(rgb + 3 * left, rgb + 3 * left + 3, rgb + 3 * right);
    }
  });
}

}  // namespace

int Main() {
  toolkit::Run& run = toolkit::CurrentRun();
  std::optional<LandPicture>& picture = run.Fresh<RunLoopState>().picture;
  const toolkit::RowsForRun endRows(picture);
  ProgramState& program = run.Fresh<ProgramState>();
  toolkit::ResetToolkit();
  toolkit::SetFineWriters([] { WriteFineLandscape(toolkit::FineTarget::kKept); },
                          [] { WriteFineLandscape(toolkit::FineTarget::kScreen); });
  if (!toolkit::StartFrame(toolkit::FrameRows::kOnWorkers)) return 0;
  picture.emplace();  // only now, as plasmagen's
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  RunLoop();
  return 0;
}

void RunLoop() {
  ProgramState& program = Program();
  std::optional<LandPicture>& picture = Loop().picture;
  const uint16_t& ButtonState = toolkit::State().ButtonState;
  for (;;) {
    toolkit::CreatePicture(kPictureWidth, kPictureHeight, toolkit::PictureNaming::kWhileDrawn);
    toolkit::NewParams(program.paramBank);
    ComputeRidges();
    ++toolkit::State().picturesShown;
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
    if (ButtonState == kEndButtons) {
      toolkit::EndInTextMode();
      while (ButtonState != 0) toolkit::PollButtons();
      return;
    }
  }
}

}  // namespace landgen
