#pragma once
// What a program sees of the PC: interrupts, I/O ports, memory by segment and the run time's heap.
// Every call goes to the machine that is currently installed (see machine.h).

#include <cstddef>
#include <cstdint>

#include "pc/fast/hot_calls.h"
#include "pc/registers.h"

namespace pc {

// PokeByte(segment, offset, value) is inline, in hot_calls.h.

void Intr(uint8_t number, Registers& registers);

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void CopyToMemory(FarPointer destination, const void* source, std::size_t count);

// A 64 KiB area of the program's own data segment, for buffers handed to interrupts.
inline constexpr FarPointer ScratchBuffer() { return {0x1000, 0}; }

// The run time's heap: the largest block that can still be reserved, and a reservation.
int32_t MaxAvail();

// Whether a person asked for the picture on the screen since the last call (see Machine::AskScreenPicture).
bool TakeScreenPictureRequest();
FarPointer GetMem(uint16_t bytes);

}  // namespace pc
