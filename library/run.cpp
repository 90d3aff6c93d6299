// The library's one call: a run description through the option table into the command line's own run.

#include "library/run_arguments.h"
#include "picturegen/picturegen.h"
#include "shell/programs.h"

namespace picturegen {

RunResult Run(const RunDescription& run, PictureSink& sink) {
  return library::RunWithArguments(run.program, library::CommandLineOf(run), run.fileBytes, sink);
}

std::vector<std::string> ProgramNames() {
  std::vector<std::string> names;
  for (const shell::Program& program : shell::Programs()) names.emplace_back(program.name);
  return names;
}

const char* Version() { return PICTUREGEN_VERSION; }

}  // namespace picturegen
