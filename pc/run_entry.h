#pragma once
// Runs a program's entry on a machine, as a real PC runs what it is given: the machine knows no program.

#include "pc/machine.h"

namespace pc {

struct RunEnd {
  int code = 0;
  bool terminated = false;  // through the DOS terminate service, which skips the normal end
};

// Runs the entry on the machine, as the current one, to its return or its end through DOS; a normal end is
// told to the face once every closed file is on the disk and named.
RunEnd RunOnMachine(Machine& machine, int (*entry)());

}  // namespace pc
