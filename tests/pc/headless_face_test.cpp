// The headless face's lines, from the hooks the machine calls: what counts as saved, and the status line
// making way for the program's own lines on standard error.

#include "pc/faces/headless/headless_face.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <cstdlib>

namespace {

using pc::FileChange;

// The face's lines for what run does to it.
template <typename Run>
std::string Lines(const char* program, bool verbose, Run run) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  {
    auto face = pc::MakeHeadlessFace({program, verbose, true, out});
    run(*face);
  }
  std::fclose(out);
  std::string lines(text, size);
  std::free(text);
  return lines;
}

// Sixteen rows, a save, an error line, a landscape completed and deleted at once, the end.
std::string Lines(bool verbose) {
  return Lines("landgen", verbose, [](pc::Face& face) {
    for (int row = 0; row < 16; ++row) face.RowStored();
    face.FileChanged(FileChange::kCreated, "PIC2AAAA.BMP");
    face.FileChanged(FileChange::kCompleted, "PIC2AAAA.BMP");
    face.BeforeErrorOutput();
    face.MouseButtons(true);
    face.FileChanged(FileChange::kCreated, "PIC2BBBB.BMP");
    face.FileChanged(FileChange::kCompleted, "PIC2BBBB.BMP");
    face.FileChanged(FileChange::kDeleted, "PIC2BBBB.BMP");
    face.MouseButtons(true);
    face.ProgramEnded();
  });
}

TEST(HeadlessFace, ShowsWhatWasKeptAndMakesWayForErrorLines) {
  EXPECT_EQ(Lines(false),
            "\r\033[Klandgen: 0 pictures drawn, 0 saved"
            "\r\033[K"  // cleared for the program's line
            "\r\033[Klandgen: 1 picture drawn, 1 saved, last PIC2AAAA.BMP"
            "\r\033[K");  // and at the end
  EXPECT_EQ(Lines(true), "landgen: saved PIC2AAAA.BMP\nlandgen: deleted PIC2BBBB.BMP\n");
}

// A batch that saves every picture at its first row: the namer names each file while the next pictures are
// begun, so the files are heard of as saved in a bunch; every one of them was a picture drawn.
TEST(HeadlessFace, CountsAPictureSavedAtItsFirstRowAsDrawnWhenItsNameComesLate) {
  const std::string lines = Lines("plasmagen", false, [](pc::Face& face) {
    face.RowStored();
    face.FileChanged(FileChange::kCreated, "MEGAAAAA.BMP");
    face.RowStored();
    face.FileChanged(FileChange::kCreated, "MEGBBBBB.BMP");
    face.RowStored();
    face.FileChanged(FileChange::kCompleted, "MEGAAAAA.BMP");
    face.FileChanged(FileChange::kCompleted, "MEGBBBBB.BMP");
    face.BeforeErrorOutput();
    face.MouseButtons(true);
    face.ProgramEnded();
  });
  EXPECT_EQ(lines,
            "\r\033[Kplasmagen: 1 picture drawn, 1 saved, last MEGAAAAA.BMP\r\033[K"
            "\r\033[Kplasmagen: 2 pictures drawn, 2 saved, last MEGBBBBB.BMP\r\033[K");
}

// A clock the test moves by hand, so that the pace shown is known.
std::chrono::steady_clock::time_point fakeNow;
std::chrono::steady_clock::time_point FakeClock() { return fakeNow; }

// Saves at a known pace: the status line tells how many of the count are kept, the pace once a second has
// gone by, and the time the rest will take; a save that failed is told as well.
TEST(HeadlessFace, ShowsTheCountKeptThePaceAndTheTimeLeft) {
  using namespace std::chrono_literals;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  fakeNow = {};
  {
    pc::HeadlessOptions options{"plasmagen", false, true, out, 1000};
    options.now = FakeClock;
    auto face = pc::MakeHeadlessFace(options);
    auto save = [&face](const std::string& name) {
      face->FileChanged(FileChange::kCreated, name);
      face->FileChanged(FileChange::kCompleted, name);
      face->MouseButtons(false);
    };
    save("MEGAAAAA.BMP");  // the first line: no pace yet
    fakeNow += 2s;
    for (int i = 1; i < 250; ++i) save("MEGAAAAA-" + std::to_string(i + 1) + ".BMP");  // 250 in 2 s
    face->SaveFailed("MEGBBBBB.BMP");
    fakeNow += 2s;
    save("MEGCCCCC.BMP");  // 251 in 4 s
    face->ProgramEnded();
  }
  std::fclose(out);
  const std::string lines(text, size);
  std::free(text);
  EXPECT_EQ(lines,
            "\r\033[Kplasmagen: 1/1000 saved, last MEGAAAAA.BMP"
            "\r\033[Kplasmagen: 2/1000 saved, 1.0 a second, 16 min 38 s left, last MEGAAAAA-2.BMP"
            "\r\033[Kplasmagen: 251/1000 saved, 1 not saved, 63 a second, 12 s left, last MEGCCCCC.BMP"
            "\r\033[K");
}

// The faces of a run over many seeds, one a seed, share one tally: the second seed's line counts on from the
// first's, its pace measured from the range's start.
TEST(HeadlessFace, CountsOnAcrossTheSeedsOfARange) {
  using namespace std::chrono_literals;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  fakeNow = {};
  pc::HeadlessOptions options{"plasmagen", false, true, out, 4};
  options.now = FakeClock;
  options.tally = std::make_shared<pc::HeadlessTally>();
  options.tally->startedAt = FakeClock();
  for (const char* seed : {"A", "B"}) {
    auto face = pc::MakeHeadlessFace(options);
    for (const char* picture : {"1", "2"}) {
      const std::string name = std::string("MEG") + seed + picture + ".BMP";
      fakeNow += 1s;
      face->FileChanged(FileChange::kCreated, name);
      face->FileChanged(FileChange::kCompleted, name);
      face->MouseButtons(false);
    }
  }
  std::fclose(out);
  const std::string lines(text, size);
  std::free(text);
  EXPECT_EQ(lines,
            "\r\033[Kplasmagen: 1/4 saved, 1.0 a second, 3 s left, last MEGA1.BMP"
            "\r\033[Kplasmagen: 2/4 saved, 1.0 a second, 2 s left, last MEGA2.BMP"
            "\r\033[K"
            "\r\033[Kplasmagen: 3/4 saved, 1.0 a second, 1 s left, last MEGB1.BMP"
            "\r\033[Kplasmagen: 4/4 saved, 1.0 a second, last MEGB2.BMP"
            "\r\033[K");
}

}  // namespace
