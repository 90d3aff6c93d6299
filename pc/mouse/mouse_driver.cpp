// Interrupt 33h: the mouse driver. Only the button status is asked of it.

#include "pc/machine.h"

namespace pc {

void Machine::MouseDriver(Registers& r) {
  switch (r.ax) {
    case 0x0003: {  // button status: BX bit 0 left, bit 1 right, bit 2 middle; CX, DX position
      const bool drew = hot_.drewSincePoll;
      // A script answers at once, so a wait is idle only once the script has nothing new to say.
      const bool idle = !drew && (!config_.buttons || config_.buttons->UsedUp());
      hot_.drewSincePoll = false;
      uint16_t buttons = face_->MouseButtons(idle);
      // The program has gone on from the files it closed: those still there are kept.
      kept_.Settle();
      if (config_.keepCount && kept_.settled() >= *config_.keepCount && !quitRequested_) {
        countReached_ = true;
        RequestQuit();
      }
      if (config_.buttons) {
        const bool usedUp = config_.buttons->UsedUp();
        buttons = config_.buttons->Next();
        const ScriptEnd end = scriptWatch_.Poll(buttons, config_.buttons->LastState(), usedUp, drew);
        if (end != ScriptEnd::kNone && !quitRequested_) {
          scriptEnd_ = end;
          RequestQuit();  // the program's own ending, as a person asking to quit gets it
        }
      }
      // A person asked to quit: the program's quit buttons, until it has seen them and is back in text mode,
      // then none. A program already back there (landgen waiting for the release) gets none at once.
      if (quitRequested_) {
        const bool ended = textModeSinceQuit_ || video_.mode == VideoMode::kText;
        buttons = ended ? 0 : config_.quitButtons;
        if (!ended) quitAnswered_ = true;
      }
      r.bx = buttons;
      r.cx = 0;
      r.dx = 0;
      break;
    }
    default:
      Unhandled(0x33, r);
      break;
  }
}

}  // namespace pc
