// The headless face's lines, from the hooks the machine calls: what counts as saved, and the status line
// making way for the program's own lines on standard error.

#include "pc/headless/headless_face.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using pc::FileChange;

// Sixteen rows, a save, an error line, a landscape completed and deleted at once, the end.
std::string Lines(bool verbose) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  {
    auto face = pc::MakeHeadlessFace({"landgen", verbose, true, out});
    for (int row = 0; row < 16; ++row) face->RowStored();
    face->FileChanged(FileChange::kCreated, "PIC2AAAA.BMP");
    face->FileChanged(FileChange::kCompleted, "PIC2AAAA.BMP");
    face->BeforeErrorOutput();
    face->MouseButtons(true);
    face->FileChanged(FileChange::kCreated, "PIC2BBBB.BMP");
    face->FileChanged(FileChange::kCompleted, "PIC2BBBB.BMP");
    face->FileChanged(FileChange::kDeleted, "PIC2BBBB.BMP");
    face->MouseButtons(true);
    face->ProgramEnded();
  }
  std::fclose(out);
  std::string lines(text, size);
  std::free(text);
  return lines;
}

TEST(HeadlessFace, ShowsWhatWasKeptAndMakesWayForErrorLines) {
  EXPECT_EQ(Lines(false),
            "\r\033[Klandgen: 0 pictures drawn, 0 saved"
            "\r\033[K"  // cleared for the program's line
            "\r\033[Klandgen: 1 picture drawn, 1 saved, last PIC2AAAA.BMP"
            "\r\033[K");  // and at the end
  EXPECT_EQ(Lines(true), "landgen: saved PIC2AAAA.BMP\nlandgen: deleted PIC2BBBB.BMP\n");
}

}  // namespace
