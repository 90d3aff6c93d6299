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
#include "toolkit/toolkit_state.h"

namespace scenegen {

namespace {

// The rows computed ahead, made anew with every run; stopped before the state they read is.
std::optional<ScenePicture> picture;

// For the fine pictures: the bank the picture's outline was built from, and the passes as they are set up:
// the save's, and the screen's while the window may ask for it.
toolkit::SceneParamBank outlineBank;
std::shared_ptr<FineScenePass> savedPass, screenPass;
// Asked for the screen's picture: written once the picture on the screen is whole.
bool screenAsked = false;

void StartPicture() {
  BuildHorizonProfile();
  outlineBank = program.paramBank;
  ++toolkit::toolkitState.picturesShown;
  picture->Begin(program.horizonProfile);
  program.scene.GroundBase.red = toolkit::Random(255);
  program.scene.GroundBase.green = toolkit::Random(255);
  program.scene.GroundBase.blue = toolkit::Random(255);
  // The screen is not cleared: an abandoned picture leaves the older one's lower rows.
  toolkit::StartCursor(program.cursor, 0);
  program.row = 0;
  if (toolkit::FineScale(toolkit::FineTarget::kScreen) > 0) {
    screenPass = std::make_shared<FineScenePass>(toolkit::FineScale(toolkit::FineTarget::kScreen), outlineBank,
                                                program.scene.GroundBase);
  }
}

void DrawRow() {
  BeginSceneRow(program.row);
  if (screenPass) screenPass->RecordRow(program.row);
  toolkit::StorePixels(program.cursor, picture->Row(program.row, +1), kPictureWidth);
}

// A picture finer, as its pass recorded its rows.
void WriteFineScene(toolkit::FineTarget target, std::shared_ptr<const FineScenePass> pass) {
  toolkit::WriteFinePicture(target, FineSceneWidth(pass->scale()), FineSceneHeight(pass->scale()),
                            [pass](int32_t y, uint8_t* rgb) { pass->Row(y, rgb); });
}

}  // namespace

int Main() {
  const toolkit::RowsForRun endRows(picture);
  program = ProgramState{};
  toolkit::ResetToolkit();
  savedPass.reset();
  screenPass.reset();
  screenAsked = false;
  toolkit::SetFineWriters([] { WriteFineScene(toolkit::FineTarget::kKept, savedPass); },
                          [] { screenAsked = true; });
  if (!toolkit::StartFrame()) return 0;
  picture.emplace();  // only now, as plasmagen's: the workers start with it
  toolkit::BuildWaveTables(program.waveTable);
  toolkit::NewParams(program.paramBank);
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
      ++program.row;
      if (program.row == kPictureHeight || ButtonState != 0) break;
    }
    if (screenAsked && program.row == kPictureHeight) {
      WriteFineScene(toolkit::FineTarget::kScreen, screenPass);
      screenAsked = false;
    }
    if (toolkit::StepAfterPicture(program.paramBank, SavePicture)) {
      toolkit::EndInTextMode();
      return;
    }
  }
}

void SavePicture() {
  toolkit::MakePictureName(kPicturePrefix, kPictureLetters);
  toolkit::CreatePicture(kPictureWidth, kPictureHeight);
  if (toolkit::FineScale() > 0) {
    savedPass = std::make_shared<FineScenePass>(toolkit::FineScale(), outlineBank, program.scene.GroundBase);
  }
  // Runs to its end even when nothing can be written, so that it draws the same random numbers: its own
  // row 320 draws a new set, which textures the saved sky.
  // Ground rows that the screen pass computed from the same inputs are written as they are.
  for (program.row = kPictureHeight - 1; program.row >= 0; --program.row) {
    BeginSceneRow(program.row);
    if (savedPass) savedPass->RecordRow(program.row);
    toolkit::WritePicturePixels(picture->Row(program.row, -1), kPictureWidth);
  }
  toolkit::ClosePicture();
  savedPass.reset();
}

}  // namespace scenegen
