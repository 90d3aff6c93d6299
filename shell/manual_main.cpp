// Writes a program's manual page from the table its --help comes from: picturegen_manual PROGRAM FILE.

#include <cstdio>
#include <fstream>
#include <string>

#include "shell/help_text.h"

int main(int argc, char** argv) {
  if (argc != 3 || !pc::FindProgramHelp(argv[1])) {
    std::fprintf(stderr, "usage: picturegen_manual landgen|scenegen|plasmagen|tilegen FILE\n");
    return 2;
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << pc::ManualPage(argv[1], PICTUREGEN_VERSION);
  file.close();
  if (!file) {
    std::fprintf(stderr, "picturegen_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
