#include "scenegen/run_loop.h"

#include <memory>
#include <optional>

#include "scenegen/scene_fine.h"
#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_picture.h"
#include "scenegen/scene_tables.h"
#include "toolkit/buttons.h"
#include "toolkit/display.h"
#include "toolkit/fine_output.h"
#include "toolkit/program_frame.h"
#include "toolkit/fast/rows_for_run.h"
#include "toolkit/parambank.h"
#include "toolkit/picturefile.h"
#include "toolkit/random.h"
#include "toolkit/run.h"

namespace scenegen {

namespace {

// What the run loop keeps in the run beside the program's record: the rows computed ahead, made anew with every
// run and stopped before the state they read is; and for the fine pictures, the bank the picture's outline was
// built from, and the passes as they are set up: the save's, and the screen's while the window may ask for it.
struct RunLoopState {
  std::optional<ScenePicture> picture;
  toolkit::SceneParamBank outlineBank;
  std::shared_ptr<FineScenePass> savedPass, screenPass;
  // Asked for the screen's picture: written once the picture on the screen is whole.
  bool screenAsked = false;
};

RunLoopState& Loop() { return toolkit::CurrentRun().Part<RunLoopState>(); }

void StartPicture() {
  ProgramState& program = Program();
  RunLoopState& loop = Loop();
  BuildHorizonProfile();
  loop.outlineBank = program.paramBank;
  ++toolkit::State().picturesShown;
  loop.picture->Begin(program.horizonProfile);
  program.scene.GroundBase.red = toolkit::Random(255);
  program.scene.GroundBase.green = toolkit::Random(255);
  program.scene.GroundBase.blue = toolkit::Random(255);
  // The screen is not cleared: an abandoned picture leaves the older one's lower rows.
  toolkit::StartCursor(program.cursor, 0);
  program.row = 0;
  if (toolkit::FineScale(toolkit::FineTarget::kScreen) > 0) {
    loop.screenPass = std::make_shared<FineScenePass>(toolkit::FineScale(toolkit::FineTarget::kScreen),
                                                     loop.outlineBank, program.scene.GroundBase);
  }
}

void DrawRow() {
  ProgramState& program = Program();
  RunLoopState& loop = Loop();
  BeginSceneRow(program.row);
  if (loop.screenPass) loop.screenPass->RecordRow(program.row);
  toolkit::StorePixels(program.cursor, loop.picture->Row(program.row, +1), kPictureWidth);
}

// A picture finer, as its pass recorded its rows.
void WriteFineScene(toolkit::FineTarget target, std::shared_ptr<const FineScenePass> pass) {
  toolkit::WriteFinePicture(target, FineSceneWidth(pass->scale()), FineSceneHeight(pass->scale()),
                            [pass](int32_t y, uint8_t* rgb) { pass->Row(y, rgb); });
}

}  // namespace

int Main() {
  toolkit::Run& run = toolkit::CurrentRun();
  std::optional<ScenePicture>& picture = run.Fresh<RunLoopState>().picture;
  const toolkit::RowsForRun endRows(picture);
  ProgramState& program = run.Fresh<ProgramState>();
  toolkit::ResetToolkit();
  toolkit::SetFineWriters([] { WriteFineScene(toolkit::FineTarget::kKept, Loop().savedPass); },
                          [] { Loop().screenAsked = true; });
  if (!toolkit::StartFrame(toolkit::FrameRows::kOnWorkers)) return 0;
  picture.emplace();  // only now, as plasmagen's
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::NewParams(program.paramBank);
  RunLoop();
  return 0;
}

void RunLoop() {
  ProgramState& program = Program();
  RunLoopState& loop = Loop();
  const uint16_t& ButtonState = toolkit::State().ButtonState;
  for (;;) {
    StartPicture();
    for (;;) {
      DrawRow();
      // Polled after the row; the state tested is the one seen after the row just drawn.
      toolkit::PollButtons();
      ++program.row;
      if (program.row == kPictureHeight || ButtonState != 0) break;
    }
    if (loop.screenAsked && program.row == kPictureHeight) {
      WriteFineScene(toolkit::FineTarget::kScreen, loop.screenPass);
      loop.screenAsked = false;
    }
    if (toolkit::StepAfterPicture(program.paramBank, SavePicture)) {
      toolkit::EndInTextMode();
      return;
    }
  }
}

void SavePicture() {
  ProgramState& program = Program();
  RunLoopState& loop = Loop();
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  toolkit::CreatePicture(kPictureWidth, kPictureHeight);
  if (toolkit::FineScale() > 0) {
    loop.savedPass = std::make_shared<FineScenePass>(toolkit::FineScale(), loop.outlineBank, program.scene.GroundBase);
  }
  // Runs to its end even when nothing can be written, so that it draws the same random numbers: its own
  // row 320 draws a new set, which textures the saved sky.
  // Ground rows that the screen pass computed from the same inputs are written as they are.
  for (program.row = kPictureHeight - 1; program.row >= 0; --program.row) {
    BeginSceneRow(program.row);
    if (loop.savedPass) loop.savedPass->RecordRow(program.row);
    toolkit::WritePicturePixels(loop.picture->Row(program.row, -1), kPictureWidth);
  }
  toolkit::ClosePicture();
  loop.savedPass.reset();
}

}  // namespace scenegen
