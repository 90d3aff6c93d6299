#include "pc/run_entry.h"

#include <cstdio>

namespace pc {

RunEnd RunOnMachine(Machine& machine, int (*entry)()) {
  MachineScope scope(machine);
  RunEnd end;
  try {
    end.code = entry();
  } catch (const ProgramTerminated& terminated) {
    end.terminated = true;
    end.code = terminated.code;
  }
  std::fflush(stdout);
  // The pictures closed last may still be on their way to the disk and their names.
  machine.WaitForFiles();
  if (!end.terminated) machine.face().ProgramEnded();
  return end;
}

}  // namespace pc
