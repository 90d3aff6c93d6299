// The VGA ports the programs use: input status 1 (3DAh) and the DAC's read index, write index and data
// (3C7h, 3C8h, 3C9h). Every other port is reported once and reads as FFh.

#include <cstdio>

#include "pc/machine.h"
#include "pc/platform.h"

namespace pc {

uint8_t Machine::PortIn(uint16_t port) {
  switch (port) {
    case 0x3DA:  // input status 1: bit 0 display disabled, bit 3 vertical retrace
      return face_->InRetrace() ? 0x09 : 0x00;
    case 0x3C9: {  // DAC data, read side: the components of an entry in turn, then the next entry
      const uint8_t value = dac_.entry[dac_.readIndex][dac_.readComponent];
      if (++dac_.readComponent == 3) {
        dac_.readComponent = 0;
        ++dac_.readIndex;
      }
      return value;
    }
    default:
      if (reported_.insert({0xFF, port}).second) std::fprintf(stderr, "pc: unhandled port read %03Xh\n", port);
      return 0xFF;
  }
}

void Machine::PortOut(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C7:  // DAC read index
      dac_.readIndex = value;
      dac_.readComponent = 0;
      break;
    case 0x3C8:  // DAC write index
      dac_.writeIndex = value;
      dac_.writeComponent = 0;
      break;
    case 0x3C9:  // DAC data, write side: six bits a component
      dac_.entry[dac_.writeIndex][dac_.writeComponent] = value & 0x3F;
      if (++dac_.writeComponent == 3) {
        dac_.writeComponent = 0;
        ++dac_.writeIndex;
      }
      break;
    default:
      if (reported_.insert({0xFE, port}).second) std::fprintf(stderr, "pc: unhandled port write %03Xh\n", port);
      break;
  }
}

// The program-facing calls of platform.h.

uint8_t PortIn(uint16_t port) { return CurrentMachine().PortIn(port); }
void PortOut(uint16_t port, uint8_t value) { CurrentMachine().PortOut(port, value); }

}  // namespace pc
