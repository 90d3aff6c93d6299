#pragma once
// The pictures K times finer, as PNG beside the kept ones: "MEGABCDE.BMP" at 4 gives "MEGABCDE@4x.png". A fine
// picture is named only once whole, and only after its kept picture has its name, under that final name
// ("MEGABCDE-2@4x.png" beside "MEGABCDE-2.BMP"); it never replaces a file, a name taken gets the first free
// suffix ("MEGABCDE@4x-2.png"), and a kept picture that could not be saved has none.

#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "shell/programs.h"
#include "shell/run_program.h"
#include "shell/settings.h"
#include "toolkit/fine_output.h"

namespace shell {

// The fine picture's file name for a kept picture's DOS name at a scale.
std::string FinePictureName(std::string_view keptName, int32_t scale);
// For the picture on the screen, which has no name of its own: "plasmagen-7-3@4x.png" for the third picture
// of plasmagen's run with seed 7.
std::string ScreenPictureName(std::string_view program, uint32_t seed, int32_t number, int32_t scale);

// Writes width x height rows, computed on every core a band at a time and encoded as they come, into a new PNG
// file called name in folder. The path written, or empty with the reason in *error.
std::string WriteFinePng(const std::string& folder, const std::string& name, int32_t width, int32_t height,
                         const toolkit::FineRowFunction& row, std::string* error);

// The program's fine pictures for a run, written into the pictures' folder: the kept ones' with --scale (or,
// without it, offered to a front that offers them later), and in the window the screen's on its key. Each kept
// one that fails is told and counted, as a picture that could not be saved is; the screen's, asked for aside
// from the run, is told only, and written aside too, so that the window goes on drawing meanwhile. Set up for
// the run's length, on the machine whose pictures they are, which tells the kept pictures' names and takes the
// lines; it ends only once the screen's last picture is written.
class FinePictures {
 public:
  FinePictures(const Program& program, const Settings& settings, uint32_t seed, Front& front, pc::Machine& machine);
  ~FinePictures();
  FinePictures(const FinePictures&) = delete;
  FinePictures& operator=(const FinePictures&) = delete;

  int failed() const { return failed_; }

 private:
  // Says where it went after told, unless that is empty.
  bool Write(const std::string& name, int32_t width, int32_t height, const toolkit::FineRowFunction& row,
             std::string_view told);
  // Through the machine, so that the line takes its turn with the face's and the program's.
  void Tell(const std::string& line) { machine_.WriteHostLine(line); }

  pc::Machine& machine_;
  const std::string folder_;
  int failed_ = 0;
  // The screen's picture being written, one at a time.
  std::future<void> screenWritten_;
};

}  // namespace shell
