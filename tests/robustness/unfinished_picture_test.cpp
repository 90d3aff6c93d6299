// The delete of an unfinished picture removes the file this picture created, and never the older picture
// whose name it had to step around.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "tests/support/headless_run.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/program_frame.h"
#include "toolkit/picturefile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunHeadless;
using testing_support::ScratchFolder;

constexpr const char* kOlder = "an older landscape";

// One landscape-like picture under a fixed name: header, a few rows, close, delete.
int DrawAndDeleteOnePicture() {
  toolkit::ResetToolkit();
  toolkit::State().pictureName = "PIC2ABCD";
  toolkit::CreatePicture(640, 480, toolkit::PictureNaming::kWhileDrawn);
  // A row is 640 pixels at three bytes each, 1920 bytes, and 3 of 480 rows leave the picture
  // unfinished. The file is closed before the delete is asked for.
  const std::vector<uint8_t> row(1920, 0x5A);
  for (int y = 0; y < 3; ++y) toolkit::WritePictureRow(row.data(), 1920);
  toolkit::ClosePicture();
  toolkit::DeleteUnfinishedPicture();
  return 0;
}

struct Unfinished {
  std::string name;
  std::vector<std::string> taken;
  bool readOnly = false;
  uint8_t deleteService = 0;  // the AH of the delete that must be asked for; 0 for none
};

std::ostream& operator<<(std::ostream& out, const Unfinished& c) { return out << c.name; }

class UnfinishedPictures : public testing::TestWithParam<Unfinished> {};

TEST_P(UnfinishedPictures, AreDeletedWithoutTouchingOlderFiles) {
  const Unfinished& c = GetParam();
  ScratchFolder folder;
  // The temporary stream closes at the end of the statement, so the old text is written out before
  // the run begins.
  for (const auto& name : c.taken) std::ofstream(folder.path() / name) << kOlder;
  pc::MachineConfig config;
  config.recordCalls = true;
  config.diskReadOnly = c.readOnly;

  testing::internal::CaptureStderr();
  const auto run = RunHeadless(DrawAndDeleteOnePicture, config, "", folder.path());
  testing::internal::GetCapturedStderr();

  ASSERT_EQ(run.files.size(), c.taken.size()) << "the unfinished picture was left, or an older one lost";
  for (const auto& name : c.taken) {
    ASSERT_TRUE(run.files.contains(name));
    EXPECT_EQ(std::string(run.files.at(name).begin(), run.files.at(name).end()), kOlder) << name;
  }
  // Interrupt 0x21 is the DOS service call; AH 0x13 deletes by file control block and 0x41 by
  // path. Comparing the whole list demands exactly one delete, or none in the read-only case.
  std::vector<uint8_t> deletes;
  for (const auto& call : run.calls) {
    if (call.number == 0x21 && (call.in.ah() == 0x13 || call.in.ah() == 0x41)) deletes.push_back(call.in.ah());
  }
  EXPECT_EQ(deletes, c.deleteService ? std::vector<uint8_t>{c.deleteService} : std::vector<uint8_t>{});
}

// PIC2ABCD.BMP fits the 8 + 3 characters of a file control block. PIC2ABCD-2.BMP, with ten before
// the dot, does not, so a suffixed file has to be deleted by path. On the read-only disk no file
// is created, and a delete by the plain name could only hit the older one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedPictures,
    testing::Values(Unfinished{"FreeNameGoesByFileControlBlock", {}, false, 0x13},
                    Unfinished{"TakenNameDeletesOnlyTheSuffixedFile", {"PIC2ABCD.BMP"}, false, 0x41},
                    Unfinished{"TwoTakenNames", {"PIC2ABCD.BMP", "PIC2ABCD-2.BMP"}, false, 0x41},
                    Unfinished{"NothingCreatedNothingDeleted", {"PIC2ABCD.BMP"}, true, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
