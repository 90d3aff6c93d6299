#pragma once
// One run of a program on a freshly built PC, the same for every way in: the command line and the page differ
// only in their front, which shows the problems, makes the face and hears of the run's start and end.

#include <cstdint>
#include <memory>
#include <string>

#include "pc/face.h"
#include "pc/machine.h"
#include "shell/programs.h"
#include "shell/settings.h"
#include "toolkit/fine_output.h"

namespace shell {

class Front {
 public:
  virtual ~Front() = default;
  // One line for the person, without the program's name, which the front puts before it.
  virtual void Problem(const std::string& line) = 0;
  // One line about how the run went that is no fault, such as a button script that ran out: a problem's
  // line where the front has no other place for it.
  virtual void Note(const std::string& line) { Problem(line); }
  // The face the settings ask for; empty with the reason when there can be none.
  virtual std::unique_ptr<pc::Face> MakeFace(const Program& program, const Settings& settings, uint32_t seed,
                                             std::string* reason) = 0;
  // What the front sets up of the machine beyond the settings: where console text goes, say.
  virtual void Configure(pc::MachineConfig& config) { (void)config; }
  // The machine is built and the program about to start; and its run is over, before the machine goes away.
  virtual void Started(pc::Machine& machine, uint32_t seed) {
    (void)machine;
    (void)seed;
  }
  virtual void Ended() {}
  // The scale at which the front offers every kept picture finer, to be computed only when a person asks for
  // it, rather than written with the run as --scale writes it; 0: none. The page's "at 4x".
  virtual int32_t OfferedScale() const { return 0; }
  // A kept picture's fine rows at that scale, under the host's name of the kept file. The rows own what they
  // read and may be computed at any time later.
  virtual void OfferFinePicture(const std::string& keptName, int32_t width, int32_t height,
                                const toolkit::FineRowFunction& row) {
    (void)keptName, (void)width, (void)height, (void)row;
  }
  // The line that sums the run up, over all its seeds, at its very end: every headless run's, and a window's
  // when must; shown on a terminal, and always when must.
  virtual void Summary(const std::string& line, bool must) {
    (void)line;
    (void)must;
  }
};

// Runs the program with the settings, once for each seed of a range, and returns the process's exit code: 2
// for a setting found unfit before anything is drawn, else the program's own, or 1 when a picture or the
// screenshot could not be written or a seed's script kept fewer pictures than --count asked for.
int RunProgram(const Program& program, Settings settings, Front& front);

}  // namespace shell
