#pragma once
// The library's front on the shared run: no window and no console, the run's lines kept for the caller, and
// every kept file read back as it is named, its fine picture beside it, and handed to the caller's sink.

#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "picturegen/picturegen.h"
#include "shell/run_program.h"

namespace library {

using picturegen::Picture;
using picturegen::PictureSink;
using picturegen::Pixels;

struct FrontOptions {
  std::string folder;          // where the machine keeps the files
  bool scratch = false;        // the folder is the run's own: nothing is to be left in it
  bool fileBytes = false;      // the pictures carry their files' bytes
  int32_t scale = 1;           // the fine pictures' scale; 1 for none
};

class LibraryFront final : public shell::Front {
 public:
  LibraryFront(FrontOptions options, PictureSink& sink) : options_(std::move(options)), sink_(sink) {}

  void Problem(const std::string& line) override { problems_.push_back(line); }
  std::unique_ptr<pc::Face> MakeFace(const shell::Program& program, const shell::Settings& settings, uint32_t seed,
                                     std::string* reason) override;
  void Configure(pc::MachineConfig& config) override;
  int32_t OfferedScale() const override { return options_.scale > 1 ? options_.scale : 0; }
  void OfferFinePicture(const std::string& keptName, int32_t width, int32_t height,
                        const toolkit::FineRowFunction& row) override;

  // Called by the face: a file of the folder has every byte and its name; and one the namer renamed away.
  void FileNamed(const std::string& name);
  void FileLeft(const std::string& name) { lastLeft_ = name; }
  void Attached(pc::Machine& machine) { machine_ = &machine; }

  std::vector<std::string>& problems() { return problems_; }
  uint32_t seed() const { return seed_; }
  // Fine pictures that could not be written and files that could not be read back: failed saves, to the
  // command line.
  int failed() const { return failed_; }
  // What the sink threw, which ended the run early; null when it threw nothing.
  std::exception_ptr sinkError() const { return sinkError_; }

 private:
  struct Fine {
    std::string keptName;  // the kept picture's name as it was closed, before any suffix
    Pixels pixels;
    std::string name;
    std::vector<uint8_t> file;
  };
  // The fine picture made for the kept picture now named so, if any: a file given a suffix by the namer left
  // its first name just before.
  std::optional<Fine> TakeFine(const std::string& named);

  const FrontOptions options_;
  PictureSink& sink_;
  pc::Machine* machine_ = nullptr;
  uint32_t seed_ = 0;
  uint64_t numbered_ = 0;
  std::deque<Fine> fines_;  // in the order kept
  std::string lastLeft_;
  std::vector<std::string> problems_;
  int failed_ = 0;
  std::exception_ptr sinkError_;
};

}  // namespace library
