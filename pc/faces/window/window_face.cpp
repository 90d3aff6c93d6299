// The real window: the face that shows the emulated screen to a person and takes the buttons from them.

#include <chrono>
#include <thread>

#include "pc/machine.h"
#include "pc/faces/window/window_face.h"
#include "pc/faces/held_buttons.h"
#include "pc/faces/window/window_display.h"
#include "pc/faces/window/frame_mailbox.h"
#include "pc/faces/pacing.h"
#include "pc/faces/window/title.h"
#include "pc/faces/window/window_icon.h"

namespace pc {

namespace {

// How long a poll with nothing drawn waits, so that a program waiting for a button does not spin the CPU.
constexpr auto kIdlePoll = std::chrono::milliseconds(10);

class WindowFace final : public Face {
 public:
  explicit WindowFace(const WindowOptions& options)
      : pacer_(options.rowsPerSecond),
        retrace_(WindowClock::now()),
        icon_(WindowIconPixels(options.program)),
        title_(options.program, options.seed),
        display_(frames_, buttons_) {}

  bool Open(std::string* error) { return display_.Open(title_.text(), icon_, error); }

  void Attach(Machine& machine) override { machine_ = &machine; }

  void ModeChanged(VideoMode) override {
    dirty_ = true;
    Share();
  }

  void RowStored() override {
    dirty_ = true;
    Share();
    // At full speed there is nothing to wait for; once someone waits for the end, no more pacing.
    if (!pacer_.Paces() || display_.QuitAsked() || machine_->QuitRequested()) return;
    std::this_thread::sleep_until(pacer_.RowStored(WindowClock::now()));
  }

  uint16_t MouseButtons(bool idle) override {
    if (!idle) dirty_ = true;  // maybe less than a row since the last one
    // Forwarded here, on the program's thread, just before the driver looks at it.
    if (display_.QuitAsked()) machine_->RequestQuit();
    if (display_.TakeScreenPictureAsked()) machine_->AskScreenPicture();
    Share();
    if (idle) std::this_thread::sleep_for(kIdlePoll);
    return buttons_.Poll(idle);
  }

  bool InRetrace() override {
    // Waiting for a retrace is how the palette is faded on the text screen: show each step.
    dirty_ = true;
    Share();
    const WindowClock::time_point now = WindowClock::now();
    if (retrace_.InRetrace(now)) return true;
    std::this_thread::sleep_until(retrace_.NextRetrace(now));  // the caller is bound to look again
    return false;
  }

  void FileChanged(FileChange change, std::string_view name) override {
    if (title_.FileChanged(change, name)) display_.SetTitle(title_.text());
  }

  void SaveFailed(std::string_view name) override {
    title_.SaveFailed(name);
    display_.SetTitle(title_.text());
  }

  void ProgramEnded() override { display_.Close(); }

 private:
  // Copies the screen for the display when it has asked and something changed.
  void Share() {
    if (!dirty_ || !machine_ || !frames_.Wanted()) return;
    const Machine& machine = *machine_;  // the const view: sharing writes nothing
    frames_.Publish(machine.video(), machine.dac(), machine.textScreen());
    dirty_ = false;
  }

  Machine* machine_ = nullptr;
  RowPacer pacer_;
  RetraceClock retrace_;
  const unsigned char* icon_;
  WindowTitle title_;
  bool dirty_ = true;
  FrameMailbox frames_;
  ButtonInput buttons_;
  WindowDisplay display_;  // last: its thread uses the mailbox and the buttons until it is closed
};

}  // namespace

std::unique_ptr<Face> OpenWindow(const WindowOptions& options, std::string* error) {
  auto face = std::make_unique<WindowFace>(options);
  if (!face->Open(error)) return nullptr;
  return face;
}

}  // namespace pc
