#include "pc/machine.h"

#include <cstdio>
#include <cstring>

#include "pc/code_page.h"
#include "pc/palette.h"
#include "pc/platform.h"

namespace pc {

namespace {

Machine* current = nullptr;

uint32_t Linear(uint16_t segment, uint16_t offset) { return (static_cast<uint32_t>(segment) << 4) + offset; }

}  // namespace

Machine::Machine(MachineConfig config, std::unique_ptr<Face> face)
    : config_(std::move(config)), face_(face ? std::move(face) : std::make_unique<Face>()) {
  heap_.freeBytes = config_.freeHeapBytes;
  files_.bytesFree = config_.diskFreeBytes;
  dac_.entry = DefaultTextPalette();
  hot_.memory = memory_.data();
  hot_.video = video_.memory.data();
  // Recorded or watched calls and a disk that may fill up need every write to go through DosServices.
  if (!config_.recordCalls && !config_.onCall && !config_.diskFreeBytes) hot_.files = &files_.open;
  face_->Attach(*this);
}

Machine::~Machine() = default;

void Machine::Intr(uint8_t number, Registers& r) {
  if (config_.recordCalls) calls_.push_back({number, r});
  if (config_.onCall) config_.onCall({number, r});
  switch (number) {
    case 0x10: VideoBios(r); break;
    case 0x21: DosServices(r); break;
    case 0x33: MouseDriver(r); break;
    default: Unhandled(number, r); break;
  }
}

void Machine::Unhandled(uint8_t number, const Registers& r) {
  // Reported once per function, on standard error, so that standard output stays the program's own.
  if (reported_.insert({number, r.ax}).second) {
    std::fprintf(stderr, "pc: unhandled call: interrupt %02Xh, AX = %04Xh\n", number, r.ax);
  }
}

uint8_t Machine::PortIn(uint16_t port) {
  switch (port) {
    case 0x3DA:  // input status 1: bit 0 display disabled, bit 3 vertical retrace
      return face_->InRetrace() ? 0x09 : 0x00;
    case 0x3C9: {  // DAC data, read side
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

uint8_t Machine::PeekByte(uint16_t segment, uint16_t offset) {
  if (segment == kVideoSegment) {
    const uint32_t address = hot_.windowBase + offset;
    return address < kVideoMemoryBytes ? video_.memory[address] : 0xFF;
  }
  return memory_[Linear(segment, offset) % kConventionalMemoryBytes];
}

void Machine::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (segment == kVideoSegment) {
    WriteVideoByte(offset, value);
    return;
  }
  memory_[Linear(segment, offset) % kConventionalMemoryBytes] = value;
}

void Machine::WriteVideoByte(uint16_t offset, uint8_t value) {
  const uint32_t address = hot_.windowBase + offset;
  if (address < kVideoMemoryBytes) video_.memory[address] = value;  // the rest of the window shows no memory
  hot_.drewSincePoll = true;
  if (++hot_.bytesSinceRow == kStoredRowBytes) {
    hot_.bytesSinceRow = 0;
    face_->RowStored();
  }
}

FarPointer Machine::GetMem(uint16_t bytes) {
  const FarPointer block{heap_.nextSegment, 0};
  heap_.freeBytes -= bytes;
  heap_.nextSegment = static_cast<uint16_t>(heap_.nextSegment + (bytes + 15) / 16);
  return block;
}

std::string Machine::ReadAsciiz(uint16_t segment, uint16_t offset) const {
  std::string text;
  for (uint32_t address = Linear(segment, offset); text.size() < 128; ++address) {
    const char c = static_cast<char>(memory_[address % kConventionalMemoryBytes]);
    if (c == '\0') break;
    text.push_back(c);
  }
  return text;
}

void Machine::ConsoleWrite(std::string_view text) {
  if (video_.mode == VideoMode::kText) {
    // The text screen is standard output; only the bell is asked of the BIOS.
    std::size_t start = 0;
    for (std::size_t bell = text.find('\a'); bell != std::string_view::npos; bell = text.find('\a', start)) {
      ShowText(text.substr(start, bell - start));
      Registers r;
      r.ax = 0x0E07;
      Intr(0x10, r);
      start = bell + 1;
    }
    ShowText(text.substr(start));
    return;
  }
  if (console_.directVideo) return;  // straight into text memory, which a graphics mode does not show
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    Registers r;
    switch (code) {
      case 7:
        r.ax = 0x0E07;
        Intr(0x10, r);
        break;
      case 8:
        if (console_.column > 1) ConsoleGotoXY(console_.column - 1, console_.row);
        break;
      case 10:
        ConsoleGotoXY(console_.column, console_.row + 1);
        break;
      case 13:
        ConsoleGotoXY(1, console_.row);
        break;
      default:
        r.ax = static_cast<uint16_t>(0x0900 | code);
        r.bx = console_.attribute;
        r.cx = 1;
        Intr(0x10, r);
        ConsoleGotoXY(console_.column + 1, console_.row);
        break;
    }
  }
}

void Machine::ShowText(std::string_view cp437) {
  if (cp437.empty()) return;
  const std::string utf8 = Cp437ToUtf8(cp437);
  if (config_.consoleOutput) {
    config_.consoleOutput(utf8);
  } else {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  }
}

void Machine::ConsoleGotoXY(int column, int row) {
  console_.column = column;
  console_.row = row;
  Registers r;
  r.ax = 0x0200;
  r.SetHighLow(r.dx, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  Intr(0x10, r);
}

void Machine::ConsoleTextMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  Intr(0x10, r);
  console_ = ConsoleState{};
  if (quitRequested_) textModeSinceQuit_ = true;
}

Machine& CurrentMachine() { return *current; }

HotCalls* hotCalls = nullptr;

MachineScope::MachineScope(Machine& machine) : previous_(current), previousHotCalls_(hotCalls) {
  current = &machine;
  hotCalls = &machine.hot_;
}

MachineScope::~MachineScope() {
  current = previous_;
  hotCalls = previousHotCalls_;
}

int RunEntry(int (*entry)()) {
  try {
    return entry();
  } catch (const ProgramTerminated& terminated) {
    return terminated.code;
  }
}

// The program-facing calls of platform.h and console.h.

void DispatchIntr(uint8_t number, Registers& registers) { current->Intr(number, registers); }
uint8_t PortIn(uint16_t port) { return current->PortIn(port); }
void PortOut(uint16_t port, uint8_t value) { current->PortOut(port, value); }
uint8_t PeekByte(uint16_t segment, uint16_t offset) { return current->PeekByte(segment, offset); }
void PokeVideoByte(uint16_t offset, uint8_t value) { current->WriteVideoByte(offset, value); }

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(PeekByte(segment, offset) | (PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void CopyToMemory(FarPointer destination, const void* source, std::size_t count) {
  auto& memory = current->conventionalMemory();
  const uint32_t start = Linear(destination.segment, destination.offset);
  if (start + count <= kConventionalMemoryBytes) {
    std::memcpy(memory.data() + start, source, count);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(source);
  for (std::size_t i = 0; i < count; ++i) memory[(start + i) % kConventionalMemoryBytes] = bytes[i];
}

void CopyFromMemory(void* destination, FarPointer source, std::size_t count) {
  const auto& memory = current->conventionalMemory();
  const uint32_t start = Linear(source.segment, source.offset);
  if (start + count <= kConventionalMemoryBytes) {
    std::memcpy(destination, memory.data() + start, count);
    return;
  }
  auto* bytes = static_cast<uint8_t*>(destination);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = memory[(start + i) % kConventionalMemoryBytes];
}

int32_t MaxAvail() { return current->MaxAvail(); }
FarPointer GetMem(uint16_t bytes) { return current->GetMem(bytes); }

void ConsoleWrite(std::string_view text) { current->ConsoleWrite(text); }
void ConsoleWriteLine(std::string_view text) {
  current->ConsoleWrite(text);
  current->ConsoleWrite("\n");
}
void ConsoleFlush() {
  if (!current->config().consoleOutput) std::fflush(stdout);
}
void ConsoleGotoXY(int column, int row) { current->ConsoleGotoXY(column, row); }
void ConsoleSetDirectVideo(bool on) { current->ConsoleSetDirectVideo(on); }
void ConsoleTextMode(uint8_t mode) { current->ConsoleTextMode(mode); }

}  // namespace pc
