#pragma once
// The pictures K times finer, as PNG beside the kept ones: "MEGABCDE.BMP" at 4 gives "MEGABCDE@4x.PNG", its
// extension in the case of the kept picture's ("x-1.png" gives "x-1@4x.png"). A fine picture is named only once
// whole, and only after its kept picture has its name, under that final name ("MEGABCDE-2@4x.PNG" beside
// "MEGABCDE-2.BMP"); it never replaces a file, a name taken gets the first free suffix ("MEGABCDE@4x-2.PNG"),
// and a kept picture that could not be saved has none.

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
// For a picture on the screen that was not kept, which has no name of its own: "plasmagen-7-3@4x.png" for the
// third picture of plasmagen's run with seed 7.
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
// lines; it fills the run's fine output, and ends only once the screen's last picture is written.
class FinePictures {
 public:
  FinePictures(const Program& program, const Settings& settings, uint32_t seed, Front& front, pc::Machine& machine,
               toolkit::FineOutput& output);
  ~FinePictures();
  FinePictures(const FinePictures&) = delete;
  FinePictures& operator=(const FinePictures&) = delete;

  int failed() const { return failed_; }

 private:
  // Says where it went after told, unless that is empty; the path written, or empty when it failed.
  std::string Write(const std::string& name, int32_t width, int32_t height, const toolkit::FineRowFunction& row,
                    std::string_view told);
  // Through the machine, so that the line takes its turn with the face's and the program's.
  void Tell(const std::string& line) { machine_.WriteHostLine(line); }

  pc::Machine& machine_;
  toolkit::FineOutput& output_;
  const std::string folder_;
  int failed_ = 0;
  // A fine picture asked for by name and the path it was written to, empty until it is whole (or when it
  // failed): what a second key for the same picture finds instead of writing it again.
  struct Written {
    int32_t number = 0;  // the screen's picture number; 0 for a kept one
    std::string name, written;
  };
  Written lastKeptFine_, lastScreen_;
  // The kept picture's fine one is whole but waits for its name; a key for it meanwhile is answered then.
  bool keptFinePending_ = false, screenWaitsForKeptFine_ = false;
  // The screen's picture being written, one at a time; it alone writes lastScreen_.written meanwhile.
  std::future<void> screenWritten_;
};

}  // namespace shell
