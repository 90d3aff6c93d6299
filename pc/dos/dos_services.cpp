// Interrupt 21h: the DOS services the programs use: files by handle, delete by FCB, time of day, terminate.
// One function a DOS function, behind one dispatcher; every other call is reported once.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "pc/dos/disk_space.h"
#include "pc/dos/disk_trouble.h"
#include "pc/dos/host_clock.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint16_t kFileNotFound = 0x02;
constexpr uint16_t kPathNotFound = kDosPathNotFound;
constexpr uint16_t kTooManyOpenFiles = kDosTooManyOpenFiles;
constexpr uint16_t kAccessDenied = kDosAccessDenied;
constexpr uint16_t kInvalidHandle = kDosInvalidHandle;
constexpr uint16_t kFileExists = kDosFileExists;

void Fail(Registers& r, uint16_t error) {
  r.ax = error;
  r.carry = true;
}

// The name field of a file control block: eight characters and three of extension, blank-filled.
std::string FcbName(const uint8_t* fcb) {
  auto trimmed = [](const uint8_t* field, int width) {
    std::string text(reinterpret_cast<const char*>(field), static_cast<std::size_t>(width));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
  };
  const std::string name = trimmed(fcb + 1, 8), extension = trimmed(fcb + 9, 3);
  return extension.empty() ? name : name + "." + extension;
}

}  // namespace

std::string Machine::HostPath(const std::string& dosName, bool* valid) const {
  // A DOS name names a file of the current directory; separators and drive letters are not ours to follow.
  *valid = !dosName.empty() && dosName.find_first_of("/\\:") == std::string::npos && dosName != "." &&
           dosName != "..";
  return config_.currentDirectory + "/" + dosName;
}

HostFile* Machine::OpenFile(uint16_t handle) const {
  return handle < kDosHandles ? files_.open[handle].get() : nullptr;
}

std::optional<uint16_t> Machine::UnnamedFile(const std::string& dosName) const {
  for (uint16_t handle = kFirstFileHandle; handle < kDosHandles; ++handle) {
    if (files_.open[handle] && !files_.open[handle]->named() && files_.names[handle] == dosName) return handle;
  }
  return std::nullopt;
}

void Machine::SettleNames() {
  HandOverClosedFile();
  // Names the namer gave already count too: the face hears of them first, and may take the file off the disk.
  if (namer_.Busy() || namer_.HasOutcomes()) WaitForFiles();
}

void Machine::WaitForFiles() {
  HandOverClosedFile();
  namer_.Wait();
  HearNamedFiles();
}

void Machine::HearNamedFiles() {
  for (const FileNamer::Outcome& outcome : namer_.TakeOutcomes()) {
    if (outcome.told) {
      // The picture it is beside was heard of before it, as kept.
      if (!outcome.named.empty()) face_->SavedBeside(outcome.named);
      outcome.told(outcome);
      continue;
    }
    if (outcome.named != outcome.closedAs) FileGone(outcome.closedAs);
    if (outcome.named.empty()) {
      kept_.Dropped(outcome.closedAs);
      // A stream whose reader went: the run ends as on a request to quit, which the host says once.
      if (outcome.error == EPIPE) continue;
      // As the programs word a save that failed.
      WriteErrorText("could not save " + outcome.closedAs + ": " + DiskTrouble(outcome.error, config_.currentDirectory) +
                     "\n");
      SaveFailed(outcome.closedAs);
      continue;
    }
    if (outcome.named != outcome.closedAs) FileChanged(FileChange::kCreated, outcome.named);
    FileChanged(FileChange::kCompleted, outcome.named);
  }
}

void Machine::DosServices(Registers& r) {
  r.carry = false;
  switch (r.ah()) {
    case 0x13: DeleteFcbFile(r); break;   // delete the file named by the unopened FCB at DS:DX
    case 0x2C: TimeOfDay(r); break;       // CH hour, CL minute, DH second, DL hundredths
    case 0x3C: CreateFile(r, false); break;  // create or truncate DS:DX, attributes CX; AX handle
    case 0x3E: CloseFile(r); break;       // close BX
    case 0x40: WriteFile(r); break;       // write CX bytes from DS:DX to BX; AX bytes written
    case 0x41: DeleteFile(r); break;      // delete DS:DX by name
    case 0x4C: throw ProgramTerminated{r.al()};  // terminate with return code AL
    case 0x56: RenameFile(r); break;      // rename DS:DX to ES:DI, which must not exist
    case 0x5B: CreateFile(r, true); break;   // create new: fails when the name exists; named once whole
    case 0x68: CommitFile(r); break;      // commit BX to the disk, under its name
    default: Unhandled(0x21, r); break;
  }
}

// AL 00h deleted, FFh not found; only the name and extension fields and a drive of 0 are understood.
void Machine::DeleteFcbFile(Registers& r) {
  uint8_t fcb[37];
  const uint32_t base = (static_cast<uint32_t>(r.ds) << 4) + r.dx;
  for (uint32_t i = 0; i < 37; ++i) fcb[i] = memory_[(base + i) % kConventionalMemoryBytes];
  if (config_.pictureOutput.Chosen() && IsBmpFileName(FcbName(fcb))) {
    // The program's names are its own here: only a picture of this run that it has just closed is deleted.
    r.SetAl(fcb[0] == 0 && DropClosedPicture(FcbName(fcb)) ? 0x00 : 0xFF);
    return;
  }
  bool valid = false;
  const std::string path = HostPath(FcbName(fcb), &valid);
  const bool deleted = valid && fcb[0] == 0 && !config_.diskReadOnly && RemoveFile(FcbName(fcb), path) == 0;
  r.SetAl(deleted ? 0x00 : 0xFF);
  if (!deleted) return;
  kept_.Deleted(FcbName(fcb));
  namer_.takenNames().Free(FcbName(fcb));
  FileChanged(FileChange::kDeleted, FcbName(fcb));
}

void Machine::TimeOfDay(Registers& r) {
  const uint32_t clock = config_.fixedClock ? *config_.fixedClock : HostTimeOfDay();
  r.cx = static_cast<uint16_t>(clock);
  r.dx = static_cast<uint16_t>(clock >> 16);
}

// A new file (5Bh) is written unnamed and appears under its name only once it is whole: at its commit, or
// after its close once it is on the disk. Until then its name counts as taken for this machine's other
// creates.
void Machine::CreateFile(Registers& r, bool mustBeNew) {
  bool valid = false;
  const std::string name = ReadAsciiz(r.ds, r.dx);
  const std::string path = HostPath(name, &valid);
  // A name that is taken only sends the program on to another; any other refusal is a file not saved.
  auto refuse = [&](uint16_t error) {
    Fail(r, error);
    if (error != kFileExists) SaveFailed(name);
  };
  if (!valid) return refuse(kPathNotFound);
  if (mustBeNew && config_.pictureOutput.Chosen() && IsBmpFileName(name)) return CreateChosenPicture(r, name);
  if (config_.diskReadOnly) return refuse(kAccessDenied);
  if (mustBeNew && (UnnamedFile(name) || namer_.Waiting(name))) return refuse(kFileExists);
  if (!mustBeNew) SettleNames();
  uint16_t handle = kFirstFileHandle;
  while (handle < kDosHandles && files_.open[handle]) ++handle;
  if (handle == kDosHandles) return refuse(kTooManyOpenFiles);
  if (config_.diskCapacityBytes) files_.bytesFree = DiskRoom();
  int error = 0;
  auto file = HostFile::Create(path, mustBeNew ? Naming::kWhenWhole : Naming::kAtOnce, &error);
  if (!file) return refuse(DosErrorOf(error, config_.currentDirectory));
  files_.open[handle] = std::move(file);
  files_.names[handle] = name;
  files_.written[handle] = 0;
  files_.programNames[handle].clear();
  r.ax = handle;
  FileChanged(FileChange::kCreated, name);
}

// The program's name only gives {name}: the host's name is the template's, at the first free suffix, and
// the file is named once whole, as every new file is. A PNG is written from the BMP bytes held in memory.
void Machine::CreateChosenPicture(Registers& r, const std::string& programName) {
  const uint64_t number = picturesNumbered_ + 1;
  const std::string base = HostPictureName(config_.pictureOutput, number, programName);
  const uint64_t suffix = FreePictureSuffix(base);
  const std::string name = SuffixedName(base, suffix);
  auto refuse = [&](uint16_t error) {
    Fail(r, error);
    failedPicture_ = {programName, name};
    SaveFailed(name);
  };
  const bool inMemory = config_.pictureOutput.InMemoryOnly();
  if (config_.diskReadOnly && !inMemory) return refuse(kAccessDenied);
  uint16_t handle = kFirstFileHandle;
  while (handle < kDosHandles && files_.open[handle]) ++handle;
  if (handle == kDosHandles) return refuse(kTooManyOpenFiles);
  if (config_.diskCapacityBytes && !inMemory) files_.bytesFree = DiskRoom();
  int error = 0;
  // The name is not looked at now: one that another process takes after the folder was read would only send
  // the program on to a name of its own, again and again. The namer finds it taken and goes on to a suffix.
  auto file = inMemory ? HostFile::InMemory(name)
                       : HostFile::Create(config_.currentDirectory + "/" + name, Naming::kWhenWholeNamedLater, &error);
  if (!file) return refuse(DosErrorOf(error, config_.currentDirectory));
  if (config_.pictureOutput.Held()) file->HoldInMemory(lastHeldBytes_);
  picturesNumbered_ = number;
  files_.open[handle] = std::move(file);
  files_.names[handle] = name;
  files_.written[handle] = 0;
  files_.programNames[handle] = programName;
  files_.numbers[handle] = number;
  files_.bases[handle] = base;
  files_.suffixes[handle] = suffix;
  r.ax = handle;
  FileChanged(FileChange::kCreated, name);
}

bool Machine::PictureNameInUse(const std::string& name) const {
  if (UnnamedFile(name) || namer_.Waiting(name) || (files_.closed && files_.closedName == name)) return true;
  // Pictures that reach no disk are named by this run alone, so that the same run gives the same names.
  return config_.pictureOutput.InMemoryOnly() && namesGiven_.contains(name);
}

// The folder's names are read once; the few pictures of the run in the making are looked at each time.
uint64_t Machine::FreePictureSuffix(const std::string& base) {
  if (config_.pictureOutput.InMemoryOnly()) {
    uint64_t suffix = 1;
    while (PictureNameInUse(SuffixedName(base, suffix))) ++suffix;
    return suffix;
  }
  TakenNames& taken = namer_.takenNames();
  uint64_t suffix = taken.FirstFree(base);
  while (PictureNameInUse(SuffixedName(base, suffix))) suffix = taken.FirstFree(base, suffix + 1);
  return suffix;
}

bool Machine::DropClosedPicture(const std::string& programName) {
  if (!files_.closed || files_.closedProgramName != programName) {
    HandOverClosedFile();
    return false;
  }
  files_.closed.reset();  // never named: nothing of it is left, nor of what was made beside it
  files_.closedBeside.reset();
  const std::string name = std::move(files_.closedName);
  // Its number goes to the next picture, as its name goes to the next landscape.
  if (files_.closedNumber == picturesNumbered_) --picturesNumbered_;
  HandOverClosedFile();  // clears the rest
  WaitForFiles();  // the files closed before it are heard of first, as they came
  kept_.Deleted(name);
  FileChanged(FileChange::kDeleted, name);
  return true;
}

uint64_t Machine::DiskRoom() {
  SettleNames();  // a closed file on its way to its name is on the disk once named
  uint64_t used = BytesUnder(config_.diskFolder.empty() ? config_.currentDirectory : config_.diskFolder);
  for (uint16_t handle = kFirstFileHandle; handle < kDosHandles; ++handle) {
    const HostFile* file = files_.open[handle].get();
    if (!file) continue;
    used += files_.written[handle];
    struct stat onDisk;
    if (file->named() && lstat(file->path().c_str(), &onDisk) == 0) used -= std::min<uint64_t>(used, onDisk.st_size);
  }
  const uint64_t capacity = *config_.diskCapacityBytes;
  return used < capacity ? capacity - used : 0;
}

// An unnamed file is handed to the namer once every byte is written: it is put on the disk and named in the
// background, at the next free suffix if its name is taken by then, and the face hears of it when it has its
// name. One whose name was found taken at a commit and not changed since is dropped, with 50h. A close always
// frees the handle.
void Machine::CloseFile(Registers& r) {
  HostFile* file = OpenFile(r.bx);
  if (!file) return Fail(r, kInvalidHandle);
  files_.lastClosed = files_.names[r.bx];
  if (file->holding()) lastHeldBytes_ = files_.written[r.bx];
  files_.lastClosedNamed = false;
  if (!file->named() && !file->nameTaken() && file->FinishWriting()) {
    kept_.Closed(files_.names[r.bx]);
    // Handed over at the next call, unless that deletes it (landgen's interrupted landscape): then it is
    // dropped before it ever appears.
    HandOverClosedFile();
    files_.closed = std::move(files_.open[r.bx]);
    files_.closedName = files_.names[r.bx];
    files_.closedProgramName = files_.programNames[r.bx];
    files_.closedNumber = files_.numbers[r.bx];
    files_.closedBase = files_.bases[r.bx];
    files_.closedSuffix = files_.suffixes[r.bx];
    return;
  }
  const bool wasNamed = file->named();
  const bool complete = file->Close();
  const int error = file->nameTaken() ? EEXIST : file->error();
  files_.open[r.bx].reset();
  // Bytes that never reached the disk: the caller must not take the file for complete.
  if (!complete) {
    if (!wasNamed) FileGone(files_.names[r.bx]);  // nothing of it is left
    Fail(r, DosErrorOf(error, config_.currentDirectory));
    if (!files_.programNames[r.bx].empty()) failedPicture_ = {files_.programNames[r.bx], files_.names[r.bx]};
    return SaveFailed(files_.names[r.bx]);
  }
  files_.lastClosedNamed = true;
  kept_.Closed(files_.names[r.bx]);
  FileChanged(FileChange::kCompleted, files_.names[r.bx]);
}

// Every byte written so far goes to the file. A file without its name keeps the name from now on, as far as
// the program can tell, but appears under it on the disk only once whole, after its close, as every new file
// does, so that a kill never leaves a short one there: 50h when the name is taken by now, and the file stays
// open and unnamed, so that it can be renamed and committed again.
void Machine::CommitFile(Registers& r) {
  HostFile* file = OpenFile(r.bx);
  if (!file) return Fail(r, kInvalidHandle);
  // A picture whose name the host chooses is no concern of the program's names: it only goes to the file.
  if (!files_.programNames[r.bx].empty()) return;
  if (file->CheckName()) return;
  Fail(r, DosErrorOf(file->nameTaken() ? EEXIST : file->error(), config_.currentDirectory));
}

// Never replaces: 50h when the new name exists. An open file that has no name yet is to get the new one.
void Machine::RenameFile(Registers& r) {
  SettleNames();
  bool oldValid = false, newValid = false;
  const std::string from = ReadAsciiz(r.ds, r.dx), to = ReadAsciiz(r.es, r.di);
  const std::string fromPath = HostPath(from, &oldValid), toPath = HostPath(to, &newValid);
  if (!oldValid || !newValid) return Fail(r, kPathNotFound);
  if (config_.diskReadOnly) return Fail(r, kAccessDenied);
  struct stat existing;
  if (UnnamedFile(to) || lstat(toPath.c_str(), &existing) == 0) return Fail(r, kFileExists);
  if (const auto handle = UnnamedFile(from)) {
    files_.open[*handle]->Rename(toPath);
    files_.names[*handle] = to;
    FileChanged(FileChange::kDeleted, from);
    FileChanged(FileChange::kCreated, to);
    return;
  }
  if (renameat2(AT_FDCWD, fromPath.c_str(), AT_FDCWD, toPath.c_str(), RENAME_NOREPLACE) != 0) {
    return Fail(r, DosErrorOf(errno, config_.currentDirectory));
  }
  namer_.takenNames().Take(to);
  namer_.takenNames().Free(from);
  FileChanged(FileChange::kDeleted, from);
  FileChanged(FileChange::kCompleted, to);
}

// Handles 1 and 2 are standard output and standard error; a disk that fills up takes what fits.
void Machine::WriteFile(Registers& r) {
  const uint32_t base = (static_cast<uint32_t>(r.ds) << 4) + r.dx;
  if (r.bx == 1 || r.bx == 2) {
    std::string text;
    for (uint32_t i = 0; i < r.cx; ++i) text.push_back(static_cast<char>(memory_[(base + i) % kConventionalMemoryBytes]));
    if (r.bx == 1) {
      ShowText(text);
    } else {
      WriteErrorText(WithHostPictureName(text));
    }
    r.ax = r.cx;
    return;
  }
  HostFile* file = OpenFile(r.bx);
  if (!file) return Fail(r, kInvalidHandle);
  if (base + r.cx > kConventionalMemoryBytes) {
    r.ax = 0;
    return;
  }
  uint16_t count = r.cx;
  if (files_.bytesFree && *files_.bytesFree < count) count = static_cast<uint16_t>(*files_.bytesFree);
  const auto written = static_cast<uint16_t>(file->Write(memory_.data() + base, count));
  if (files_.bytesFree) *files_.bytesFree -= written;
  files_.written[r.bx] += written;
  if (count < r.cx) file->Fail(ENOSPC);
  // Short of CX when the disk is full, as DOS reports it; any other refusal is an error of its own.
  const int error = file->error();
  if (written < count && error != 0 && error != ENOSPC && error != EDQUOT) {
    return Fail(r, DosErrorOf(error, config_.currentDirectory));
  }
  r.ax = written;
}

void Machine::DeleteFile(Registers& r) {
  bool valid = false;
  const std::string name = ReadAsciiz(r.ds, r.dx);
  const std::string path = HostPath(name, &valid);
  if (!valid) return Fail(r, kPathNotFound);
  if (config_.pictureOutput.Chosen() && IsBmpFileName(name)) {
    if (!DropClosedPicture(name)) Fail(r, kFileNotFound);
    return;
  }
  if (config_.diskReadOnly) return Fail(r, kAccessDenied);
  if (const int error = RemoveFile(name, path); error != 0) {
    return Fail(r, DosErrorOf(error, config_.currentDirectory));
  }
  kept_.Deleted(name);
  namer_.takenNames().Free(name);
  FileChanged(FileChange::kDeleted, name);
}

// The file closed by the call just before, not yet handed to the namer, is the one its DOS name stands for: it
// is dropped before it ever appears. Any other is removed once the files before it have their names, as DOS
// would show them. Returns errno's reason, 0 when it is gone.
int Machine::RemoveFile(const std::string& dosName, const std::string& path) {
  if (files_.closed && files_.closedName == dosName) {
    files_.closed.reset();
    files_.closedBeside.reset();
    WaitForFiles();  // the files closed before it are heard of first, as they came
    return 0;
  }
  SettleNames();
  return std::remove(path.c_str()) == 0 ? 0 : errno;
}

void Machine::HandOverClosedFile() {
  if (files_.closed && !files_.closedProgramName.empty()) {
    if (config_.pictureOutput.InMemoryOnly()) namesGiven_.insert(files_.closedName);
    namer_.Add(std::move(files_.closed), std::move(files_.closedBase), files_.closedSuffix,
               std::exchange(files_.closedBeside, std::nullopt), files_.closedNumber);
  } else if (files_.closed) {
    namer_.Add(std::move(files_.closed), std::move(files_.closedName), std::exchange(files_.closedBeside, std::nullopt));
  }
  files_.closedName.clear();
  files_.closedProgramName.clear();
  files_.closedBase.clear();
}

void Machine::NameBesideLastClosed(std::unique_ptr<HostFile> file, std::string ending,
                                   std::function<void(const FileNamer::Outcome&)> told) {
  FileNamer::Beside beside{std::move(file), std::move(ending), std::move(told)};
  if (files_.closed) {
    files_.closedBeside = std::move(beside);  // goes to the namer with it, or away with it
  } else if (files_.lastClosedNamed) {
    namer_.AddBeside(files_.lastClosed, std::move(beside));
  }
  // Otherwise the last close found its file short, and nothing is named beside it.
}

// A picture of host-chosen name that could not be saved: the program's own line says so under the program's
// name for it, which names no file; the line names the file it would have been instead.
std::string Machine::WithHostPictureName(std::string text) {
  if (failedPicture_.first.empty()) return text;
  const std::string said = "could not save " + failedPicture_.first;
  if (const std::size_t at = text.find(said); at != std::string::npos) {
    text.replace(at + said.size() - failedPicture_.first.size(), failedPicture_.first.size(), failedPicture_.second);
    failedPicture_ = {};
  }
  return text;
}

}  // namespace pc
