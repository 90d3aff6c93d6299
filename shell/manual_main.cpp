// Writes a program's manual page from the tables its --help comes from: picturegen_manual PROGRAM FILE DATE.

#include <cstdio>
#include <fstream>
#include <string>

#include "shell/help_text.h"

int main(int argc, char** argv) {
  const shell::Program* program = argc == 4 ? shell::FindProgram(argv[1]) : nullptr;
  if (!program) {
    std::string names;
    for (const shell::Program& each : shell::Programs()) names += (names.empty() ? "" : "|") + std::string(each.name);
    std::fprintf(stderr, "usage: picturegen_manual %s FILE YYYY-MM-DD\n", names.c_str());
    return 2;
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << shell::ManualPage(*program, PICTUREGEN_VERSION, argv[3]);
  file.close();
  if (!file) {
    std::fprintf(stderr, "picturegen_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
