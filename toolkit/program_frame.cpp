#include "toolkit/program_frame.h"

#include "pc/console/console.h"
#include "pc/platform.h"
#include "toolkit/display.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/dos.h"
#include "toolkit/picturefile.h"
#include "toolkit/random.h"
#include "toolkit/run.h"

namespace toolkit {

namespace {
constexpr int32_t kWorkBlockBytes = 65535;
}

bool StartFrame(FrameRows rows) {
  if (pc::MaxAvail() <= kWorkBlockBytes) {
    pc::ConsoleWriteLine("Speicha Err\x94r");  // code page 437: the o with two dots
    pc::ConsoleFlush();
    return false;
  }
  ProbeVesa();
  pc::ConsoleFlush();
  pc::FarPointer& workBlock = State().workBlock;
  workBlock = pc::GetMem(kWorkBlockBytes);
  FadeAndCaptureGlyphs(static_cast<uint16_t>(workBlock.segment + 1));
  // The frame comes next: the workers start while the mode set has its pages had (some 0.3 ms), after the fade,
  // which in a window waits half a second and through which idle workers were measured to draw every later
  // picture a quarter slower.
  if (rows == FrameRows::kOnWorkers) StartWorkers();
  SetTrueColourMode();
  SeedRandomFromClock();
  return true;
}

void PollButtons() {
  pc::Registers r;
  r.ax = 0x0003;
  pc::Intr(0x33, r);
  ToolkitState& toolkitState = State();
  toolkitState.ButtonState = r.bx;
  // Asked between two polls, answered before the program sees the buttons; nothing it reads changes.
  if (pc::TakeScreenPictureRequest() && toolkitState.screenPictureAsked) toolkitState.screenPictureAsked();
}

void SeedRandomFromClock() {
  const dos::TimeOfDay time = dos::GetTimeOfDay();
  // From the lowest byte up: minute, hour, hundredths, second.
  State().randomSeed = (static_cast<uint32_t>(time.dx) << 16) | time.cx;
}

void EndInTextMode() { pc::ConsoleTextMode(3); }

void ResetToolkit() { State() = ToolkitState{}; }

}  // namespace toolkit
