#pragma once
// The emulated PC: video BIOS and VBE window, VGA ports, mouse driver, DOS services, clock, heap and console.
// Its state lives here, one struct per device or driver; the services are in one file each.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pc/mouse/button_script.h"
#include "pc/face.h"
#include "pc/dos/file_namer.h"
#include "pc/dos/kept_files.h"
#include "pc/dos/picture_output.h"
#include "pc/dos/picture_encoder.h"
#include "pc/fast/hot_calls.h"
#include "pc/registers.h"
#include "pc/mouse/script_end.h"
#include "pc/zeroed_bytes.h"

namespace pc {

inline constexpr int32_t kTrueColourWidth = 640, kTrueColourHeight = 480;
inline constexpr std::size_t kTrueColourFrameBytes = kTrueColourWidth * kTrueColourHeight * 3;
inline constexpr std::size_t kIndexedFrameBytes = 320 * 200;
// Text mode 3's screen: at B800:0000 of conventional memory, a character and an attribute byte per cell.
inline constexpr uint32_t kTextMemoryAddress = 0xB8000;
inline constexpr int kTextColumns = 80, kTextRows = 25;
inline constexpr std::size_t kTextScreenBytes = kTextColumns * kTextRows * 2;

struct IntrCall {
  uint8_t number = 0;
  Registers in;
};

// What the adapter offers; the settings and the tests choose.
struct AdapterConfig {
  uint16_t granularityKiB = 64;
  bool offersMode0100 = true;
  bool offersMode0101 = true;
};

struct MachineConfig {
  AdapterConfig adapter;
  // The largest block the heap can hand out.
  int32_t freeHeapBytes = 400 * 1024;
  // The time of day answered to every clock query; the host's clock when empty.
  std::optional<uint32_t> fixedClock;
  // Replaces the real mouse when present.
  std::optional<ButtonScript> buttons;
  // The button word a person's request to quit (window closed, Ctrl+C) is answered with.
  uint16_t quitButtons = 3;
  // Once this many files are kept (KeptFiles), the run ends as on a request to quit.
  std::optional<uint64_t> keepCount;
  // A file that cannot be saved ends the run as a request to quit does, so that a batch does not go on
  // failing on a full disk.
  bool endAtFailedSave = false;
  // What the host puts before every line the program writes to standard error, and before its own: the
  // program's name, so that each line says whose it is.
  std::string errorPrefix;
  // Host folder that serves as the current directory of the current drive.
  std::string currentDirectory = ".";
  // The names and format under which the pictures are kept; the programs' own when left as is.
  PictureOutput pictureOutput;
  // A write-protected disk: every create and delete is refused with access denied.
  bool diskReadOnly = false;
  // The bytes the disk takes in all from now on, deletes giving none back; past them a write falls short
  // as on a full disk. Unlimited when empty.
  std::optional<uint64_t> diskFreeBytes;
  // A disk of this many bytes in all on which deleting gives the room back: the files under diskFolder and
  // every byte written take from it, and past it a write falls short as on a full disk. Files may come and
  // go meanwhile (the page's Clear), so the room is counted anew at every create. Unlimited when empty.
  std::optional<uint64_t> diskCapacityBytes;
  // The folder whose files fill that disk, holding the current directory; the current directory when empty.
  std::string diskFolder;
  // Where console text goes (UTF-8); standard output when empty.
  std::function<void(std::string_view)> consoleOutput;
  // Keeps a record of every interrupt call, for tests.
  bool recordCalls = false;
  // Told of every interrupt call before the machine answers it, for tests that look at the machine then.
  std::function<void(const IntrCall&)> onCall;
};

struct VideoCard {
  ZeroedBytes memory = ZeroedBytes(kVideoMemoryBytes);
  // Bytes beyond this have never been written since the last clear, so a mode set need not clear them.
  uint32_t writtenBelow = 0;
  VideoMode mode = VideoMode::kText;
  uint16_t windowPosition = 0;  // in granularity units
  uint32_t windowBase = 0;      // linear address shown at window offset 0
  uint8_t cursorColumn = 0, cursorRow = 0;  // the BIOS cursor, also where text goes on the text screen
  // The bytes stored since the last full row and whether any was since the last mouse poll are kept with
  // the machine's hot calls.
};

struct Dac {
  std::array<std::array<uint8_t, 3>, 256> entry{};
  uint8_t readIndex = 0, readComponent = 0;
  uint8_t writeIndex = 0, writeComponent = 0;
};

struct ConsoleState {
  bool directVideo = true;
  uint8_t attribute = 7;
  int column = 1, row = 1;
};

struct Heap {
  uint16_t nextSegment = 0x2000;
  int32_t freeBytes = 0;
};

struct DosFiles {
  OpenFiles open;
  // The name each open handle has, or is to get once whole: for the face and the creates that must not clash.
  std::array<std::string, kDosHandles> names;
  // For a picture whose name the host chooses: the name the program gave it, and its number in the run.
  std::array<std::string, kDosHandles> programNames;
  std::array<uint64_t, kDosHandles> numbers{};
  std::array<std::string, kDosHandles> bases;  // its host name before any suffix
  std::array<uint64_t, kDosHandles> suffixes{};
  std::optional<uint64_t> bytesFree;
  // The bytes written through each open handle, for a disk of a given size.
  std::array<uint64_t, kDosHandles> written{};
  // A new file closed by the last call, whole, on its way to the namer at the next call.
  std::unique_ptr<HostFile> closed;
  std::string closedName;
  // When its name is the host's: as for an open handle above. A delete by its program name drops it without
  // its ever having had a name or a number of its own.
  std::string closedProgramName;
  uint64_t closedNumber = 0;
  std::string closedBase;
  uint64_t closedSuffix = 1;
  // The file made beside it, to go to the namer with it.
  std::optional<FileNamer::Beside> closedBeside;
  // The host name of the file the last close closed, whole or not, before the namer names it.
  std::string lastClosed;
  // That file had its name at once, and its close found it whole.
  bool lastClosedNamed = false;
};

// Thrown by the terminate service; the program's entry catches it where the process would end.
struct ProgramTerminated {
  uint8_t code = 0;
};

class Machine {
 public:
  Machine(MachineConfig config, std::unique_ptr<Face> face);
  ~Machine();

  void Intr(uint8_t number, Registers& registers);
  uint8_t PortIn(uint16_t port);
  void PortOut(uint16_t port, uint8_t value);
  uint8_t PeekByte(uint16_t segment, uint16_t offset);
  void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);

  int32_t MaxAvail() const { return heap_.freeBytes; }
  FarPointer GetMem(uint16_t bytes);

  // Console, on behalf of the run time.
  void ConsoleWrite(std::string_view text);
  void ConsoleGotoXY(int column, int row);
  void ConsoleSetDirectVideo(bool on) { console_.directVideo = on; }
  void ConsoleTextMode(uint8_t mode);

  // Returns once every file the program has closed has its name, or is dropped, and the face has heard of it:
  // before the process ends, so that no picture is lost.
  void WaitForFiles();

  // A person asked to end the program: from now on the mouse answers the quit buttons until the program,
  // having seen them, is back in text mode. Safe to call from a signal handler.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // A person asked for the picture on the screen to be written again, finer (the window's S key); taken, once,
  // by the program's next look. The program's own run does not change for it.
  void AskScreenPicture() { screenPictureAsked_ = true; }
  bool TakeScreenPictureRequest() { return screenPictureAsked_.exchange(false); }
  // The host's name for the file the program closed last, as the machine chose it ("MEGABCDE.BMP", or with
  // the host's own names "plasma-42-00001.PNG"): what a file made beside it is named after. A name taken by
  // the time it is named on the disk may still send it to a suffix.
  const std::string& LastClosedName() const { return files_.lastClosed; }
  // A whole file made beside the picture the program closed last (its fine picture), still unnamed: it is
  // named only once that picture has its name, after it (FileNamer::Beside), and dropped unheard of with a
  // picture that is deleted or cannot be saved. told hears what became of it otherwise, on the program's
  // thread, as the face hears of the files.
  void NameBesideLastClosed(std::unique_ptr<HostFile> file, std::string ending,
                            std::function<void(const FileNamer::Outcome&)> told);
  // One line of the host's on standard error, as the machine's own lines go: after the program's name, and
  // making way for a face's line of its own there.
  void WriteHostLine(std::string_view line) { WriteErrorText(std::string(line) + "\n"); }
  // Why a used-up button script ended the run, if it did.
  ScriptEnd scriptEnd() const { return scriptEnd_; }
  // The files kept so far, and those the program meant to save that could not be.
  uint64_t keptFiles() const { return kept_.count(); }
  uint64_t failedSaves() const { return failedSaves_; }
  // The run was ended by the keep count, or by a file that could not be saved.
  bool countReached() const { return countReached_; }
  bool endedByFailedSave() const { return endedByFailedSave_; }

  const VideoCard& video() const { return video_; }
  // Whoever writes video memory directly may write anywhere.
  VideoCard& video() {
    video_.writtenBelow = kVideoMemoryBytes;
    return video_;
  }
  const Dac& dac() const { return dac_; }
  Dac& dac() { return dac_; }
  const MachineConfig& config() const { return config_; }
  Face& face() { return *face_; }
  const std::vector<IntrCall>& calls() const { return calls_; }
  int bells() const { return bells_; }

  ZeroedBytes& conventionalMemory() { return memory_; }
  const uint8_t* textScreen() const { return memory_.data() + kTextMemoryAddress; }

 private:
  void VideoBios(Registers& r);
  void VesaBios(Registers& r);
  void MouseDriver(Registers& r);
  void DosServices(Registers& r);
  // Interrupt 21h, one function each.
  void DeleteFcbFile(Registers& r);
  void TimeOfDay(Registers& r);
  void CreateFile(Registers& r, bool mustBeNew);
  void CloseFile(Registers& r);
  void WriteFile(Registers& r);
  void DeleteFile(Registers& r);
  void RenameFile(Registers& r);
  void CommitFile(Registers& r);
  int RemoveFile(const std::string& dosName, const std::string& path);
  void HandOverClosedFile();
  void Unhandled(uint8_t number, const Registers& r);

  void SetVideoMode(VideoMode mode);
  // The window's base as the inline stores see it: mode 13h maps offsets straight to video memory.
  void SyncWindow();
  void DrawCharacter(uint8_t code, uint8_t colour);
  // Puts console text on the text screen at the cursor, as the console's direct writing does.
  void WriteTextScreen(std::string_view cp437);
  void ClearTextScreen();
  void ShowText(std::string_view cp437);
  void WriteVideoByte(uint16_t offset, uint8_t value);
  friend void PokeVideoByte(uint16_t offset, uint8_t value);
  friend class MachineScope;

  std::string ReadAsciiz(uint16_t segment, uint16_t offset) const;
  std::string HostPath(const std::string& dosName, bool* valid) const;
  HostFile* OpenFile(uint16_t handle) const;
  void FileChanged(FileChange change, std::string_view name);
  // A file that never appeared under this name is not to be had under it: sent to a suffix, or not saved.
  void FileGone(std::string_view name);
  // A file the program meant to keep is not on the disk: refused, short, or dropped by the namer.
  void SaveFailed(std::string_view name);
  // The program's text for standard error, a failed picture's name in it the host's.
  std::string WithHostPictureName(std::string text);
  // Writes to standard error, each line begun with the error prefix.
  void WriteErrorText(std::string_view text);
  // The open file that is to get this name once whole, if any.
  std::optional<uint16_t> UnnamedFile(const std::string& dosName) const;
  // The calls that act on names by name see every closed file under its name, as DOS would show it.
  void SettleNames();
  // What a disk of the configured size has left: its files, and what open files hold that it cannot see yet.
  uint64_t DiskRoom();
  // Tells the face, and standard error, what became of the files named since the last time.
  void HearNamedFiles();
  // A new picture whose name and bytes the host chooses; false with the DOS error in AX when it cannot be.
  void CreateChosenPicture(Registers& r, const std::string& programName);
  // The first suffix of the host's name that neither a file nor a picture of this run in the making has;
  // past the last one the namer finds every name taken, and says so.
  uint64_t FreePictureSuffix(const std::string& base);
  bool PictureNameInUse(const std::string& name) const;
  // Drops the closed file held back when it is the picture of that program name; whether it was. Any other
  // is handed over.
  bool DropClosedPicture(const std::string& programName);

  MachineConfig config_;
  std::unique_ptr<Face> face_;
  ZeroedBytes memory_ = ZeroedBytes(kConventionalMemoryBytes);
  VideoCard video_;
  Dac dac_;
  ConsoleState console_;
  Heap heap_;
  DosFiles files_;
  // A BMP's held bytes are the file's own.
  FileNamer namer_{config_.currentDirectory,
                   config_.pictureOutput.format == PictureFormat::kBmp ? nullptr
                                                                       : KeptPictureEncoder(config_.pictureOutput),
                   config_.pictureOutput.sink, config_.pictureOutput.format != PictureFormat::kPng};
  // The bytes of the last picture held in memory: the next one's room, made at once.
  uint64_t lastHeldBytes_ = 0;
  // The names a run whose pictures reach no disk has given, which its later pictures must not take.
  std::set<std::string, std::less<>> namesGiven_;
  uint64_t picturesNumbered_ = 0;
  HotCalls hot_;
  std::atomic<bool> quitRequested_ = false;
  std::atomic<bool> screenPictureAsked_ = false;
  bool quitAnswered_ = false;  // a poll has answered the quit buttons
  bool textModeSinceQuit_ = false;
  ScriptEndWatch scriptWatch_;
  ScriptEnd scriptEnd_ = ScriptEnd::kNone;
  KeptFiles kept_;
  uint64_t failedSaves_ = 0;
  // The last picture of host-chosen name that could not be saved: the program's name and the host's.
  std::pair<std::string, std::string> failedPicture_;
  bool countReached_ = false;
  bool endedByFailedSave_ = false;
  bool errorLineStarted_ = false;  // standard error is within a line, its prefix written
  std::mutex errorOutput_;  // a host line may come from a thread of the host's, such as a fine picture's writer
  int bells_ = 0;
  std::vector<IntrCall> calls_;
  std::set<std::pair<uint8_t, uint16_t>> reported_;
};

// The machine that the free functions of platform.h and console.h talk to, on this thread.
Machine& CurrentMachine();

// Installs a machine as the current one of this thread for its lifetime.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
  HotCalls* previousHotCalls_;
};


}  // namespace pc
