#include "plasmagen/run_loop.h"

#include <memory>
#include <optional>

#include "plasmagen/plasma_fine.h"
#include "plasmagen/plasma_picture.h"
#include "plasmagen/plasma_synthesis.h"
#include "toolkit/buttons.h"
#include "toolkit/display.h"
#include "toolkit/fine_output.h"
#include "toolkit/program_frame.h"
#include "toolkit/fast/rows_for_run.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/run.h"

namespace plasmagen {

namespace {

// What the run loop keeps in the run beside the program's record: the rows computed ahead, made anew with every
// run and stopped before the state they read is.
struct RunLoopState {
  std::optional<PlasmaPicture> picture;
};

RunLoopState& Loop() { return toolkit::CurrentRun().Part<RunLoopState>(); }

// The picture of the current bank finer: the kept one, as the save runs before NewParams, or the one being
// drawn.
void WriteFinePicture(toolkit::FineTarget target) {
  const int32_t scale = toolkit::FineScale(target);
  const auto plan = std::make_shared<FinePlasmaPlan>();
  PrepareFinePlasmaPlan(*plan, scale);
  toolkit::WriteFinePicture(target, FinePlasmaWidth(scale), FinePlasmaHeight(scale),
                            [plan](int32_t y, uint8_t* rgb) { FinePlasmaRow(*plan, y, rgb); });
}

}  // namespace

int Main() {
  toolkit::Run& run = toolkit::CurrentRun();
  std::optional<PlasmaPicture>& picture = run.Fresh<RunLoopState>().picture;
  const toolkit::RowsForRun endRows(picture);
  ProgramState& program = run.Fresh<ProgramState>();
  toolkit::ResetToolkit();
  toolkit::SetFineWriters([] { WriteFinePicture(toolkit::FineTarget::kKept); },
                          [] { WriteFinePicture(toolkit::FineTarget::kScreen); });
  if (!toolkit::StartFrame(toolkit::FrameRows::kOnWorkers)) return 0;
  // Made only now, its workers started after the fade (see StartFrame).
  picture.emplace();
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::NewParams(program.paramBank);
  RunLoop();
  return 0;
}

void RunLoop() {
  ProgramState& program = Program();
  std::optional<PlasmaPicture>& picture = Loop().picture;
  const uint16_t& ButtonState = toolkit::State().ButtonState;
  for (;;) {
    toolkit::StartCursor(program.cursor, 0);
    program.row = 0;
    picture->Begin();
    ++toolkit::State().picturesShown;
    for (;;) {
      // Polled before the row, acted on after it.
      toolkit::PollButtons();
      toolkit::StorePixels(program.cursor, picture->Row(program.row), kPictureWidth);
      ++program.row;
      if (program.row == kPictureHeight || ButtonState != 0) break;
    }
    if (toolkit::StepAfterPicture(program.paramBank, SavePicture)) {
      picture->End();
      toolkit::EndInTextMode();
      return;
    }
  }
}

void SavePicture() {
  std::optional<PlasmaPicture>& picture = Loop().picture;
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  toolkit::CreatePicture(kPictureWidth, kPictureHeight);
  // The bank has not changed since the picture began, so its pixels are the ones to write.
  for (int32_t y = kPictureHeight - 1; y >= 0; --y) toolkit::WritePicturePixels(picture->Row(y), kPictureWidth);
  toolkit::ClosePicture();
}

}  // namespace plasmagen
