#include "pc/machine.h"

#include <cstdio>
#include <cstring>

#include "pc/video/palette.h"
#include "pc/platform.h"

namespace pc {

namespace {

// Each thread runs its own machine, so that several runs go at once in one process.
constinit thread_local Machine* current = nullptr;

uint32_t Linear(uint16_t segment, uint16_t offset) { return (static_cast<uint32_t>(segment) << 4) + offset; }

}  // namespace

Machine::Machine(MachineConfig config, std::unique_ptr<Face> face)
    : config_(std::move(config)), face_(face ? std::move(face) : std::make_unique<Face>()) {
  heap_.freeBytes = config_.freeHeapBytes;
  files_.bytesFree = config_.diskFreeBytes;
  dac_.entry = DefaultTextPalette();
  ClearTextScreen();
  hot_.memory = memory_.data();
  hot_.video = video_.memory.data();
  // Recorded or watched calls need every write to go through DosServices; on a disk that may fill up, the
  // fast path takes its bytes from the same room and leaves to the general way a write that does not fit.
  if (!config_.recordCalls && !config_.onCall) {
    hot_.files = &files_.open;
    if (config_.diskFreeBytes || config_.diskCapacityBytes) {
      hot_.bytesFree = &files_.bytesFree;
      hot_.written = &files_.written;
    }
  }
  face_->Attach(*this);
}

Machine::~Machine() { WaitForFiles(); }

void Machine::Intr(uint8_t number, Registers& r) {
  // A file closed by the last call waits in files_.closed for the next one. The two delete
  // functions, 13h and 41h, leave it there so that their handlers can still drop it before it gets
  // a name.
  const bool deletes = number == 0x21 && (r.ah() == 0x13 || r.ah() == 0x41);
  if (files_.closed && !deletes) HandOverClosedFile();
  if (namer_.HasOutcomes()) HearNamedFiles();
  if (config_.recordCalls) calls_.push_back({number, r});
  if (config_.onCall) config_.onCall({number, r});
  switch (number) {
    case 0x10: VideoBios(r); break;
    case 0x21: DosServices(r); break;
    case 0x33: MouseDriver(r); break;
    default: Unhandled(number, r); break;
  }
}

// The key is the interrupt with all of AX, so AX = 1A00h and AX = 1A01h get a line each. The
// registers stay as they were.
void Machine::Unhandled(uint8_t number, const Registers& r) {
  // Reported once per function, on standard error, so that standard output stays the program's own.
  if (reported_.insert({number, r.ax}).second) {
    std::fprintf(stderr, "pc: unhandled call: interrupt %02Xh, AX = %04Xh\n", number, r.ax);
  }
}

void Machine::FileChanged(FileChange change, std::string_view name) {
  scriptWatch_.FileChanged(change, name);
  face_->FileChanged(change, name);
}

void Machine::FileGone(std::string_view name) {
  scriptWatch_.FileChanged(FileChange::kDeleted, name);
  face_->FileGone(name);
}

void Machine::SaveFailed(std::string_view name) {
  ++failedSaves_;
  face_->SaveFailed(name);
  if (config_.endAtFailedSave && !quitRequested_) {
    endedByFailedSave_ = true;
    RequestQuit();  // the program's own ending, as a person asking to quit gets it
  }
}

void Machine::WriteErrorText(std::string_view text) {
  const std::lock_guard lock(errorOutput_);
  face_->BeforeErrorOutput();
  std::string lines;
  for (const char c : text) {
    // The flag outlives the call: "ab" and then "c\n" make one line with one prefix.
    if (!errorLineStarted_) lines += config_.errorPrefix;
    lines += c;
    errorLineStarted_ = c != '\n';
  }
  std::fwrite(lines.data(), 1, lines.size(), stderr);  // in one piece, so that no other line cuts into it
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
  // Counts stores, not addresses: a byte that falls past the end of video memory still brings the
  // row nearer to full.
  if (++hot_.bytesSinceRow == kStoredRowBytes) {
    hot_.bytesSinceRow = 0;
    scriptWatch_.RowStored();
    face_->RowStored();
  }
}

FarPointer Machine::GetMem(uint16_t bytes) {
  const FarPointer block{heap_.nextSegment, 0};
  heap_.freeBytes -= bytes;
  // Rounded up to 16-byte paragraphs, so that the next block can start at offset 0: 16 bytes move
  // the segment on by 1, 17 by 2.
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

Machine& CurrentMachine() { return *current; }

constinit thread_local HotCalls* hotCalls = nullptr;

// Both pointers change together, so that inline stores and interrupts reach the same machine.
// Scopes may nest, but must end in reverse order for the right pair to come back.
MachineScope::MachineScope(Machine& machine) : previous_(current), previousHotCalls_(hotCalls) {
  current = &machine;
  hotCalls = &machine.hot_;
}

MachineScope::~MachineScope() {
  current = previous_;
  hotCalls = previousHotCalls_;
}

// The program-facing calls of platform.h and hot_calls.h; the console's and the ports' are in their own files.

void Intr(uint8_t number, Registers& registers) { current->Intr(number, registers); }
uint8_t PeekByte(uint16_t segment, uint16_t offset) { return current->PeekByte(segment, offset); }
void PokeVideoByte(uint16_t offset, uint8_t value) { current->WriteVideoByte(offset, value); }

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  // The offset wraps within the segment: a word at offset FFFFh takes its high byte from offset 0.
  return static_cast<uint16_t>(PeekByte(segment, offset) | (PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void CopyToMemory(FarPointer destination, const void* source, std::size_t count) {
  auto& memory = current->conventionalMemory();
  const uint32_t start = Linear(destination.segment, destination.offset);
  // A block that fits is copied whole; one that runs past the end goes byte by byte, wrapping to
  // address 0 as PokeByte does.
  if (start + count <= kConventionalMemoryBytes) {
    std::memcpy(memory.data() + start, source, count);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(source);
  for (std::size_t i = 0; i < count; ++i) memory[(start + i) % kConventionalMemoryBytes] = bytes[i];
}

int32_t MaxAvail() { return current->MaxAvail(); }
FarPointer GetMem(uint16_t bytes) { return current->GetMem(bytes); }
bool TakeScreenPictureRequest() { return current->TakeScreenPictureRequest(); }

}  // namespace pc
