// Pictures kept as PNG and under the names of a template: the same pixels, the same random sequence, the
// no-overwrite suffixes on the names actually written, and landgen's interrupted landscape never named.

#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <variant>

#include "landgen/run_loop.h"
#include "plasmagen/run_loop.h"
#include "scenegen/run_loop.h"
#include "shell/screenshot.h"
#include "shell/settings.h"
#include "tests/support/headless_run.h"
#include "tilegen/run_loop.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunHeadless;
using testing_support::RunResult;
using testing_support::ScratchFolder;

constexpr std::size_t kBmpHeaderBytes = 54;

// The pixels of a PNG as a BMP holds them: bottom-up rows of blue, green, red; empty when it is no PNG.
std::vector<uint8_t> BmpPixelsOfPng(const std::vector<uint8_t>& png, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  const std::size_t row = static_cast<std::size_t>(image.width) * 3;
  std::vector<uint8_t> bottomUp;
  for (uint32_t y = image.height; y-- > 0;) {
    bottomUp.insert(bottomUp.end(), topDown.begin() + y * row, topDown.begin() + (y + 1) * row);
  }
  return bottomUp;
}

// Checks that a PNG holds exactly the BMP's pixels.
void ExpectSamePixels(const std::vector<uint8_t>& bmp, const std::vector<uint8_t>& png, const std::string& what) {
  ASSERT_GT(bmp.size(), kBmpHeaderBytes) << what;
  ASSERT_GE(png.size(), 8u) << what;
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << what;
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = BmpPixelsOfPng(png, &width, &height);
  EXPECT_EQ(width, bmp[18] | bmp[19] << 8) << what;
  EXPECT_EQ(height, bmp[22] | bmp[23] << 8) << what;
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bmp.begin() + kBmpHeaderBytes, bmp.end()) &&
              pixels.size() == bmp.size() - kBmpHeaderBytes)
      << what << ": the decoded pixels differ from the BMP's";
  EXPECT_LT(png.size(), bmp.size()) << what;
}

// The settings as the command line takes them, and the picture output a run of the program makes of them.
pc::MachineConfig ConfigFor(std::string_view program, uint32_t seed, const std::vector<std::string_view>& options) {
  auto parsed = shell::ParseSettings(options);
  EXPECT_TRUE(std::holds_alternative<shell::Settings>(parsed)) << std::get<std::string>(parsed);
  pc::MachineConfig config;
  config.fixedClock = seed;
  if (const auto* settings = std::get_if<shell::Settings>(&parsed)) {
    config.pictureOutput.format = settings->format;
    config.pictureOutput.names = settings->names;
    config.pictureOutput.values = {{"program", std::string(program)}, {"seed", std::to_string(seed)}};
  }
  return config;
}

// The files of a run in the order of their names, which the cases choose to be the order they were saved.
std::vector<std::string> NamesOf(const RunResult& run) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : run.files) names.push_back(name);
  return names;
}

struct ProgramRun {
  std::string name;
  int (*entry)();
  std::string buttons;
};

std::ostream& operator<<(std::ostream& out, const ProgramRun& c) { return out << c.name; }

class PngPictures : public testing::TestWithParam<ProgramRun> {};

TEST_P(PngPictures, HoldExactlyTheBmpPixelsUnderTheSameNames) {
  const ProgramRun& c = GetParam();
  const RunResult bmp = RunHeadless(c.entry, ConfigFor(c.name, 7, {}), c.buttons);
  const RunResult png = RunHeadless(c.entry, ConfigFor(c.name, 7, {"--format", "png"}), c.buttons);
  ASSERT_FALSE(bmp.files.empty());
  ASSERT_EQ(png.files.size(), bmp.files.size());
  EXPECT_EQ(png.frame, bmp.frame);
  for (const auto& [name, bytes] : bmp.files) {
    const std::string pngName = name.substr(0, name.size() - 4) + ".PNG";
    ASSERT_TRUE(png.files.contains(pngName)) << pngName;
    ExpectSamePixels(bytes, png.files.at(pngName), pngName);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, PngPictures,
                         testing::Values(ProgramRun{"plasmagen", plasmagen::Main, "2*3,3"},
                                         ProgramRun{"scenegen", scenegen::Main, "2*2,3"},
                                         ProgramRun{"landgen", landgen::Main, "0*480,1,0*480,2,0"},
                                         ProgramRun{"tilegen", tilegen::Main, "2*3,3"}),
                         [](const auto& info) { return info.param.name; });

struct NamedRun {
  std::string name;
  std::vector<std::string_view> options;
  std::vector<std::string> takenFiles;  // each holds a text that must survive
  std::vector<std::string> expected;    // the pictures' names, in the order they were saved
};

std::ostream& operator<<(std::ostream& out, const NamedRun& c) { return out << c.name; }

class NamedPictures : public testing::TestWithParam<NamedRun> {};

// Seed 1 saves MEGQVHLH, MEGAFNVB and MEGGNOIN with the default names.
TEST_P(NamedPictures, AreTheSamePicturesInTheSameOrderWhateverTheirNames) {
  const NamedRun& c = GetParam();
  const std::string buttons = "2*3,3";
  static const RunResult plain = RunHeadless(plasmagen::Main, ConfigFor("plasmagen", 1, {}), buttons);
  static const std::vector<std::string> plainOrder = {"MEGQVHLH.BMP", "MEGAFNVB.BMP", "MEGGNOIN.BMP"};
  ASSERT_EQ(NamesOf(plain).size(), 3u);
  for (const auto& name : plainOrder) ASSERT_TRUE(plain.files.contains(name)) << name;

  ScratchFolder folder;
  for (const auto& name : c.takenFiles) std::ofstream(folder.path() / name) << "older file " << name;
  const RunResult run = RunHeadless(plasmagen::Main, ConfigFor("plasmagen", 1, c.options), buttons, folder.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, plain.output);
  EXPECT_EQ(run.frame, plain.frame) << "the names changed what was drawn";
  ASSERT_EQ(run.files.size(), c.takenFiles.size() + plainOrder.size());
  for (const auto& name : c.takenFiles) {
    const auto& bytes = run.files.at(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older file " + name);
  }
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    ASSERT_TRUE(run.files.contains(c.expected[i])) << c.expected[i];
    const auto& bytes = run.files.at(c.expected[i]);
    const auto& original = plain.files.at(plainOrder[i]);
    if (c.options.size() >= 2 && c.options[0] == "--format" && c.options[1] == "png") {
      ExpectSamePixels(original, bytes, c.expected[i]);
    } else {
      EXPECT_EQ(bytes, original) << c.expected[i] << " is not the picture saved " << i + 1 << "th";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedPictures,
    testing::Values(
        NamedRun{"ProgramSeedAndPaddedNumber", {"--name", "{program}-{seed}-{n:05}"}, {},
                 {"plasmagen-1-00001.BMP", "plasmagen-1-00002.BMP", "plasmagen-1-00003.BMP"}},
        NamedRun{"TheProgramsOwnNameIsTheDefault", {"--name", "{name}"}, {},
                 {"MEGQVHLH.BMP", "MEGAFNVB.BMP", "MEGGNOIN.BMP"}},
        NamedRun{"NameAndNumberAsPng", {"--format", "png", "--name", "{n}_{name}"}, {},
                 {"1_MEGQVHLH.PNG", "2_MEGAFNVB.PNG", "3_MEGGNOIN.PNG"}},
        NamedRun{"BracesOfTheirOwn", {"--name", "{{{n:02}}}"}, {}, {"{01}.BMP", "{02}.BMP", "{03}.BMP"}},
        NamedRun{"OneNameForAllTakesSuffixes", {"--format", "png", "--name", "plasma"}, {},
                 {"plasma.PNG", "plasma-2.PNG", "plasma-3.PNG"}},
        // A name that ends in a number is the name itself, not a suffix: its suffix comes after it.
        NamedRun{"ATakenNameEndingInANumber", {"--name", "p-{n}"}, {"p-1.BMP", "p-1-2.BMP"},
                 {"p-1-3.BMP", "p-2.BMP", "p-3.BMP"}},
        NamedRun{"ATakenPngName", {"--format", "png"}, {"MEGAFNVB.PNG"},
                 {"MEGQVHLH.PNG", "MEGAFNVB-2.PNG", "MEGGNOIN.PNG"}},
        NamedRun{"TheBmpOfTheSameNameStays", {"--format", "png"}, {"MEGQVHLH.BMP"},
                 {"MEGQVHLH.PNG", "MEGAFNVB.PNG", "MEGGNOIN.PNG"}},
        // A template that ends in the format's own extension, in any case, gets no second one; its suffixes
        // go before it. Another format's extension is only text.
        NamedRun{"ItsOwnExtensionInLowerCase", {"--format", "png", "--name", "p-{n}.png"}, {"p-2.png"},
                 {"p-1.png", "p-2-2.png", "p-3.png"}},
        NamedRun{"ItsOwnExtensionInMixedCase", {"--name", "p-{n}.Bmp"}, {}, {"p-1.Bmp", "p-2.Bmp", "p-3.Bmp"}},
        NamedRun{"AnotherFormatsExtension", {"--format", "png", "--name", "p-{n}.bmp"}, {},
                 {"p-1.bmp.PNG", "p-2.bmp.PNG", "p-3.bmp.PNG"}}),
    [](const auto& info) { return info.param.name; });

// A name taken while the picture is on its way to it (after the program closed it, before it is named) sends
// it to the suffix after that name, never over the file that took it.
TEST(NameTakenMeanwhile, SendsThePictureToTheSuffixAfterIt) {
  ScratchFolder folder;
  pc::MachineConfig config = ConfigFor("plasmagen", 1, {"--format", "png", "--name", "p-{n}"});
  int closes = 0;
  config.onCall = [&](const pc::IntrCall& call) {
    if (call.number == 0x21 && call.in.ah() == 0x3E && ++closes == 1) {
      std::ofstream(folder.path() / "p-1.PNG") << "someone else's";
    }
  };
  const RunResult plain = RunHeadless(plasmagen::Main, ConfigFor("plasmagen", 1, {}), "2*2,3");
  const RunResult run = RunHeadless(plasmagen::Main, config, "2*2,3", folder.path());
  ASSERT_EQ(NamesOf(run), (std::vector<std::string>{"p-1-2.PNG", "p-1.PNG", "p-2.PNG"}));
  EXPECT_EQ(std::string(run.files.at("p-1.PNG").begin(), run.files.at("p-1.PNG").end()), "someone else's");
  ExpectSamePixels(plain.files.at("MEGQVHLH.BMP"), run.files.at("p-1-2.PNG"), "p-1-2.PNG");
  ExpectSamePixels(plain.files.at("MEGAFNVB.BMP"), run.files.at("p-2.PNG"), "p-2.PNG");
}

// An interrupted landscape is never named nor numbered; the next one takes its number, as it takes its name.
TEST(NamedLandscapes, AnInterruptedOneLeavesNothingAndNoGap) {
  const std::string buttons = "0*100,1,1,0*480,1,0*200,1,1,0*480,2,0";
  const RunResult plain = RunHeadless(landgen::Main, ConfigFor("landgen", 3, {}), buttons);
  ASSERT_EQ(plain.files.size(), 2u);
  std::vector<std::string> plainNames = NamesOf(plain);
  // The names are random: the order they were saved in is that of the landscapes' creation, told by the
  // files' own number from the run with the template below.
  const RunResult named =
      RunHeadless(landgen::Main, ConfigFor("landgen", 3, {"--format", "png", "--name", "land-{n}"}), buttons);
  EXPECT_EQ(named.frame, plain.frame);
  ASSERT_EQ(NamesOf(named), (std::vector<std::string>{"land-1.PNG", "land-2.PNG"}));
  const RunResult bmpNamed = RunHeadless(landgen::Main, ConfigFor("landgen", 3, {"--name", "land-{n}"}), buttons);
  ASSERT_EQ(NamesOf(bmpNamed), (std::vector<std::string>{"land-1.BMP", "land-2.BMP"}));
  for (const std::string number : {"1", "2"}) {
    const auto& bmp = bmpNamed.files.at("land-" + number + ".BMP");
    EXPECT_TRUE(bmp == plain.files.at(plainNames[0]) || bmp == plain.files.at(plainNames[1]));
    ExpectSamePixels(bmp, named.files.at("land-" + number + ".PNG"), "land-" + number + ".PNG");
  }
  EXPECT_NE(bmpNamed.files.at("land-1.BMP"), bmpNamed.files.at("land-2.BMP"));
}

TEST(PngScreenshot, HoldsTheBmpScreenshotsPixels) {
  ScratchFolder folder;
  std::vector<uint8_t> frame(pc::kTrueColourFrameBytes);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 1920);
  std::string error;
  for (const std::string name : {"shot.bmp", "shot.png", "SHOT.PnG", "shot.png.bmp"}) {
    const auto target = shell::CheckScreenshotPath((folder.path() / name).string());
    ASSERT_TRUE(target.problem.empty()) << target.problem;
    std::string written;
    ASSERT_TRUE(shell::WriteScreenshot(target, frame.data(), &written, &error)) << error;
    EXPECT_EQ(written, target.path);
  }
  const auto bmp = testing_support::ReadFile(folder.path() / "shot.bmp");
  ASSERT_EQ(bmp.size(), 921654u);
  EXPECT_EQ(testing_support::ReadFile(folder.path() / "shot.png.bmp"), bmp);
  ExpectSamePixels(bmp, testing_support::ReadFile(folder.path() / "shot.png"), "shot.png");
  ExpectSamePixels(bmp, testing_support::ReadFile(folder.path() / "SHOT.PnG"), "SHOT.PnG");
}

// A screenshot named like a PNG picture never replaces one, as one named like a BMP picture does not.
TEST(PngScreenshot, NamedLikeAPictureTakesTheFirstFreeSuffix) {
  ScratchFolder folder;
  std::ofstream(folder.path() / "MEGABCDE.PNG") << "a picture";
  const std::vector<uint8_t> frame(pc::kTrueColourFrameBytes, 0x5A);
  const auto target = shell::CheckScreenshotPath((folder.path() / "MEGABCDE.PNG").string());
  std::string written, error;
  ASSERT_TRUE(shell::WriteScreenshot(target, frame.data(), &written, &error)) << error;
  EXPECT_EQ(written, (folder.path() / "MEGABCDE-2.PNG").string());
  const auto kept = testing_support::ReadFile(folder.path() / "MEGABCDE.PNG");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "a picture");
  EXPECT_EQ(testing_support::ReadFile(written).at(1), 'P');
}

}  // namespace
