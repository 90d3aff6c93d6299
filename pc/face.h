#pragma once
// How the emulated PC meets the world: a real window for people, or nothing at all for tests and batches.
// The machine calls these hooks; the programs never know which face runs.

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

enum class VideoMode : uint8_t { kText, kIndexed320x200, kTrueColour640x480, kOther };

// What happened to a file of the current directory, as a person would want to hear of it.
enum class FileChange : uint8_t { kCreated, kCompleted, kDeleted };

class Face {
 public:
  virtual ~Face() = default;

  // Called once the machine is built, before the program starts.
  virtual void Attach(Machine& machine) { (void)machine; }
  virtual void ModeChanged(VideoMode mode) { (void)mode; }
  // Called after every 1920 bytes stored into video memory: one row's worth, the unit of pacing.
  virtual void RowStored() {}
  // The buttons of the real mouse, asked at every status call; idle when nothing was drawn since the last call.
  virtual uint16_t MouseButtons(bool idle) {
    (void)idle;
    return 0;
  }
  // Whether the display is in its vertical retrace right now.
  virtual bool InRetrace() {
    toggle_ = !toggle_;
    return toggle_;
  }
  virtual void Bell() {}
  // A file was created, closed with every byte on the disk, or deleted; named as the program named it.
  virtual void FileChanged(FileChange change, std::string_view name) {
    (void)change;
    (void)name;
  }
  // A file that never appeared under this name is not to be had under it after all: the host sent it to a
  // suffix, or could not save it. No one deleted it; a face that does not tell the two apart hears a delete.
  virtual void FileGone(std::string_view name) { FileChanged(FileChange::kDeleted, name); }
  // A file was saved beside a picture (its fine picture): the picture it is named after is kept for good.
  virtual void SavedBeside(std::string_view name) { (void)name; }
  // A file the program meant to keep could not be saved; the line that says why is on standard error.
  virtual void SaveFailed(std::string_view name) { (void)name; }
  // The program is about to write to standard error, e.g. why a picture could not be saved: a face that
  // keeps a line of its own there makes way for it.
  virtual void BeforeErrorOutput() {}
  // Called when the program has ended normally, before the machine goes away.
  virtual void ProgramEnded() {}

 private:
  bool toggle_ = false;
};

}  // namespace pc
