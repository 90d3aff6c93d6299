#pragma once
// Names the new files that the DOS layer has closed, on a thread of its own and in the order they were
// closed: each is put on the disk and then linked under its name, never replacing a file, while the program
// goes on. A name taken by then sends the file to the next free numeric suffix ("A-2.BMP" after "A.BMP"), found
// among the folder's names read once (TakenNames), however many are taken. A file made beside another (a
// picture's fine picture) is named after it, once it has its name, and dropped with it.
// A file whose bytes are held in memory (HostFile::HoldInMemory) is first given its real bytes by the
// converter, on threads of their own, as many as there are processors, many files at once; the files are
// still named in the order they were closed. Where the host cannot start a thread, each file is named at once.
// A sink (kept_picture_sink.h) hears of every held file once it is named, with its bytes; one that replaces
// the files takes them instead, and the files, held in memory only, never reach the disk.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pc/dos/host_file.h"
#include "pc/dos/kept_picture_sink.h"
#include "pc/dos/taken_names.h"

namespace pc {

// The name that follows name when it is taken: "A.BMP" -> "A-2.BMP", "A-2.BMP" -> "A-3.BMP".
std::string NextSuffixedName(std::string_view name);

class FileNamer {
 public:
  // What became of a file handed over.
  struct Outcome {
    std::string closedAs;  // the DOS name it was closed under
    std::string named;     // the DOS name it has now; empty when it was dropped
    int error = 0;         // errno of the failure that dropped it
    // For a file named beside another: hears this outcome in place of the machine's own handling.
    std::function<void(const Outcome&)> told;
  };

  // A whole file, still unnamed, to be named beside another once that one has its name: the other's name with
  // ending in place of its extension ("MEGABCDE-2.BMP" and "@4x.png" give "MEGABCDE-2@4x.png"), at the first
  // free suffix. Dropped unheard of when the other is dropped.
  struct Beside {
    std::unique_ptr<HostFile> file;
    std::string ending;
    std::function<void(const Outcome&)> told;
  };

  // Turns the held bytes of the file of that picture number into those it is to have; false when they are
  // not what it takes. Called on many threads at once. Without one, the held bytes are the file's.
  using Converter =
      std::function<bool(std::span<const uint8_t> held, uint64_t number, std::vector<uint8_t>* bytes)>;

  // Names files in the host folder given.
  // A converter that is quick (a copy of the bytes, rows turned round) is run by the namer itself, in order,
  // rather than by threads of its own that would only wait for processors.
  explicit FileNamer(std::string folder, Converter converter = nullptr, std::shared_ptr<KeptPictureSink> sink = nullptr,
                     bool quickConverter = false)
      : folder_(std::move(folder)), converter_(std::move(converter)), sink_(std::move(sink)),
        quickConverter_(quickConverter) {}
  // Names every file handed over first.
  ~FileNamer();
  FileNamer(const FileNamer&) = delete;
  FileNamer& operator=(const FileNamer&) = delete;

  // Takes a file that has every byte written (HostFile::FinishWriting) and is to get this DOS name, with the
  // file to be named beside it, if any; waits while many files are waiting already.
  void Add(std::unique_ptr<HostFile> file, std::string dosName, std::optional<Beside> beside = std::nullopt);
  // The same for picture number of the run, which is to get base at that suffix, and the suffixes after it
  // when that is taken.
  void Add(std::unique_ptr<HostFile> file, std::string base, uint64_t suffix, std::optional<Beside> beside,
           uint64_t number = 0);
  // A file to be named beside one that has its name already, once the files handed over before are named.
  void AddBeside(std::string named, Beside beside);
  // The folder's names as this namer knows them.
  TakenNames& takenNames() { return taken_; }
  // Whether a file closed under this DOS name is still waiting for its name.
  bool Waiting(std::string_view dosName) const;
  bool Busy() const;
  // Returns once every file handed over so far has its name or is dropped.
  void Wait();
  // The outcomes since the last call, oldest first.
  std::vector<Outcome> TakeOutcomes();
  // Cheap enough to ask at every interrupt.
  bool HasOutcomes() const { return hasOutcomes_.load(std::memory_order_acquire); }

 private:
  // A held file's bytes on their way to their real form. More than one thread may convert them at once (see
  // Convert); the first to finish writes the file, which stays until then.
  struct Conversion {
    std::vector<uint8_t> held;
    HostFile* file = nullptr;
    FinishedPicture picture;  // its real bytes, kept for the sink when there is one
    bool taken = false;  // a converter is at it
    bool done = false;
  };
  struct Job {
    std::unique_ptr<HostFile> file;  // none for a job that names only a file beside a named one
    std::string dosName;  // the name it was closed under, or the named one's
    std::string base;     // the name at suffix 1; a DOS name's suffix is its own ("A-3.BMP": "A.BMP", 3)
    uint64_t suffix = 1;
    std::optional<Beside> beside;
    uint64_t number = 0;
    std::shared_ptr<Conversion> conversion;  // for a held file
    bool started = false;  // its bytes are on their way to the disk
    std::size_t heldBytes = 0;
    bool Ready() const { return !conversion || conversion->done; }
  };

  void Work();
  // A converter's thread.
  void Convert();
  // The oldest job whose file is still to be converted, by no one yet unless anyone is allowed; null for none.
  std::shared_ptr<Conversion> OldestHeld(bool anyone) const;
  // Converts the file, letting the lock go meanwhile; a file that cannot have its real bytes fails, to be
  // dropped.
  void ConvertFile(std::unique_lock<std::mutex>& lock, std::shared_ptr<Conversion> conversion);
  void StartConverters();
  std::size_t MostWaiting() const;
  // Names the oldest file; called with the lock held, which it lets go meanwhile.
  void NameOldest(std::unique_lock<std::mutex>& lock);
  // Names the file first, then at the first free suffix of base after suffix, and so on while taken.
  Outcome Name(HostFile& file, const std::string& first, const std::string& base, uint64_t suffix);
  // The file beside the one that got this name.
  Outcome NameBeside(Beside& beside, const std::string& named);
  // The file's bytes handed to the sink in its place.
  Outcome Hand(const Job& job) const;

  const std::string folder_;
  const Converter converter_;
  const std::shared_ptr<KeptPictureSink> sink_;
  const bool quickConverter_;
  TakenNames taken_{folder_};
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a file came or is ready, or the namer is to stop
  std::condition_variable held_;  // a held file came, or the converters are to stop
  std::condition_variable done_;  // a file was named or dropped
  std::deque<Job> jobs_;          // oldest first; the oldest stays here while it is named
  std::vector<Outcome> outcomes_;
  std::atomic<bool> hasOutcomes_ = false;
  std::size_t heldBytes_ = 0;  // of the held files waiting, until each is named
  bool stopping_ = false;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  bool threadless_ = true;  // a page built without threads, which could not even catch the refusal
#else
  bool threadless_ = false;
#endif
  std::thread thread_;
  std::vector<std::thread> converters_;
};

}  // namespace pc
