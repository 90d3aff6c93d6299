// A screenshot named like a picture, this run's or an earlier one's, never takes its place: it goes to the
// first free suffix, as a picture does, and one line says where. Any other file is replaced once the
// screenshot is whole, as before.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// scenegen with seed 1 keeps PicVHUSX.BMP with '0*479,2,3'; '3' keeps nothing.
struct ScreenshotName {
  std::string name;
  std::string buttons;
  std::map<std::string, std::string> before;  // files there before the run, with their text
  std::string screenshot;                     // --screenshot
  std::string shotAs;                         // where the screenshot must be
  std::vector<std::string> kept;              // the earlier files still there, unchanged
};

std::ostream& operator<<(std::ostream& out, const ScreenshotName& c) { return out << c.name; }

class ScreenshotNames : public testing::TestWithParam<ScreenshotName> {};

TEST_P(ScreenshotNames, NeverReplaceAPicture) {
  const ScreenshotName& c = GetParam();
  ScratchFolder plainWork, work;
  const auto plain = RunToEnd({SCENEGEN_PROGRAM, "--headless", "--seed", "1", "--buttons", c.buttons,
                               "--screenshot", "plain-shot.bmp"},
                              plainWork.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (const auto& [name, text] : c.before) std::ofstream(work.path() / name) << text;

  const auto run = RunToEnd({SCENEGEN_PROGRAM, "--headless", "--seed", "1", "--buttons", c.buttons,
                             "--screenshot", c.screenshot},
                            work.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, c.shotAs == c.screenshot ? ""
                                              : "scenegen: the screenshot '" + c.screenshot +
                                                    "' would replace a picture; it is '" + c.shotAs + "' instead\n");
  std::map<std::string, std::vector<uint8_t>> expected;
  for (const auto& name : robustness::FolderEntries(plainWork.path())) {
    expected[name == "plain-shot.bmp" ? c.shotAs : name] = ReadFile(plainWork.path() / name);
  }
  for (const auto& name : c.kept) {
    const std::string& text = c.before.at(name);
    expected[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  std::map<std::string, std::vector<uint8_t>> found;
  for (const auto& name : robustness::FolderEntries(work.path())) found[name] = ReadFile(work.path() / name);
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotNames,
    testing::Values(
        ScreenshotName{"ThePictureThisRunKept", "0*479,2,3", {}, "PicVHUSX.BMP", "PicVHUSX-2.BMP", {}},
        ScreenshotName{"APictureOfAnEarlierRun", "3", {{"PicVHUSX.BMP", "earlier"}}, "PicVHUSX.BMP",
                       "PicVHUSX-2.BMP", {"PicVHUSX.BMP"}},
        ScreenshotName{"ThisRunsPictureAndAnEarlierSuffix", "0*479,2,3", {{"PicVHUSX-2.BMP", "earlier"}},
                       "PicVHUSX.BMP", "PicVHUSX-3.BMP", {"PicVHUSX-2.BMP"}},
        ScreenshotName{"AnotherProgramsPicture", "3", {{"MEGABCDE-7.BMP", "earlier"}}, "MEGABCDE-7.BMP",
                       "MEGABCDE-8.BMP", {"MEGABCDE-7.BMP"}},
        ScreenshotName{"APictureNameNotTaken", "3", {}, "smaABCDE.BMP", "smaABCDE.BMP", {}},
        // Not a picture's name: an earlier screenshot, say, which it replaces.
        ScreenshotName{"AnEarlierScreenshot", "3", {{"shot.bmp", "earlier"}}, "shot.bmp", "shot.bmp", {}},
        // A stick's file system takes it for the picture's own name.
        ScreenshotName{"APictureNameInSmallLetters", "3", {{"picvhusx.bmp", "earlier"}}, "picvhusx.bmp",
                       "picvhusx-2.bmp", {"picvhusx.bmp"}},
        ScreenshotName{"ANameLikeNoPicture", "3", {{"PicVHUS.BMP", "earlier"}}, "PicVHUS.BMP", "PicVHUS.BMP", {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
