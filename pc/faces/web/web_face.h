#pragma once
// The page: the face that shows the emulated screen on a canvas and takes the buttons from the page's mouse,
// keys and on-screen controls. The program runs on the page's one thread, so the face gives the browser its
// turn wherever the window face would wait: between paced rows, at idle polls, before a retrace, and every
// other display frame while drawing at full speed.

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/face.h"
#include "pc/faces/frame.h"
#include "pc/faces/held_buttons.h"
#include "pc/faces/pacing.h"

namespace pc {

class WebFace final : public Face {
 public:
  explicit WebFace(uint32_t rowsPerSecond);

  void Attach(Machine& machine) override { machine_ = &machine; }
  void ModeChanged(VideoMode mode) override;
  void RowStored() override;
  uint16_t MouseButtons(bool idle) override;
  bool InRetrace() override;
  void FileChanged(FileChange change, std::string_view name) override;
  void ProgramEnded() override;

  // The page's buttons, pressed and released between the program's turns.
  ButtonInput& buttons() { return buttons_; }
  // The page asked for the end (its end control, Q or Escape, or another program chosen).
  void AskQuit() { quitAsked_ = true; }

 private:
  // Hands the screen to the page when something changed, at most once a display frame unless forced.
  void Present(bool force);
  // Gives the browser its turn when the program has kept it for a display frame.
  void YieldWhenDue();
  void Sleep(WindowClock::duration duration);

  Machine* machine_ = nullptr;
  RowPacer pacer_;
  RetraceClock retrace_;
  ButtonInput buttons_;
  VideoMode shown_ = VideoMode::kText;
  bool pictureShown_ = false;  // a mode with pictures was shown: the canvas keeps them from then on
  bool dirty_ = true;
  bool quitAsked_ = false;
  WindowClock::time_point lastTurn_;
  WindowClock::time_point lastPresent_;
  FrameSnapshot snapshot_;
  std::vector<uint8_t> rgba_;
};

}  // namespace pc
