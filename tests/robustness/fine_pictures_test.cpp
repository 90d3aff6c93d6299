// --scale K: beside every picture a run keeps, the same picture K times finer as a PNG named after it, whose
// pixel (K x, K y) is the kept one's pixel (x, y); the kept pictures, their names and what the run prints are
// those of the run without it.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

using robustness::Finished;
using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int32_t x, int32_t y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

Picture DecodePng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return Picture{};
  return picture;
}

// A 24-bit BMP as the programs write it: bottom-up rows of blue, green, red.
Picture DecodeBmp(const std::vector<uint8_t>& bytes) {
  auto word = [&bytes](int at) {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  Picture picture{word(18), word(22), {}};
  picture.rgb.resize(3 * static_cast<std::size_t>(picture.width) * picture.height);
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* row = &bytes[54 + 3 * static_cast<std::size_t>(picture.height - 1 - y) * picture.width];
    for (int32_t x = 0; x < picture.width; ++x) {
      uint8_t* to = &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
      to[0] = row[3 * x + 2], to[1] = row[3 * x + 1], to[2] = row[3 * x];
    }
  }
  return picture;
}

struct Outcome {
  Finished run;
  std::vector<std::string> files;
  ScratchFolder folder;
};

// The fine picture's name beside a kept one: its extension in the kept one's case, so capitals beside the
// programs' own "MEGABCDE.BMP" and small letters beside "land-1.bmp".
std::string FineName(const std::string& kept, int32_t scale) {
  const bool capitals = kept.ends_with(".BMP") || kept.ends_with(".PNG");
  return kept.substr(0, kept.rfind('.')) + "@" + std::to_string(scale) + (capitals ? "x.PNG" : "x.png");
}

void RunIn(Outcome& run, const std::string& program, const std::vector<std::string>& settings) {
  std::vector<std::string> argv{program, "--headless", "--seed", "11"};
  argv.insert(argv.end(), settings.begin(), settings.end());
  run.run = RunToEnd(argv, run.folder.path());
  run.files = FolderEntries(run.folder.path());
}

struct ScaleCase {
  std::string name;
  std::string program;
  std::string count;
  int32_t scale;
  int32_t width, height;  // of the kept pictures
  // Where in its K x K block of the fine picture a kept pixel's column is: landgen draws its rows right to
  // left, so the fine function meets the kept one at a block's right column.
  bool rightColumn = false;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << c.name; }

class Scales : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scales, KeepTheSamePicturesAndAddEachFinerBesideIt) {
  const ScaleCase& c = GetParam();
  Outcome plain, fine;
  RunIn(plain, c.program, {"--count", c.count});
  RunIn(fine, c.program, {"--count", c.count, "--scale", std::to_string(c.scale)});

  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
  ASSERT_EQ(fine.run.exitCode, 0) << fine.run.err;
  EXPECT_EQ(fine.run.err, plain.run.err);
  EXPECT_EQ(fine.run.out, plain.run.out);
  ASSERT_EQ(plain.files.size(), static_cast<std::size_t>(std::stoi(c.count)));
  std::vector<std::string> expected = plain.files;
  for (const std::string& name : plain.files) {
    expected.push_back(FineName(name, c.scale));
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(fine.files, expected);

  for (const std::string& name : plain.files) {
    const std::vector<uint8_t> bytes = ReadFile(plain.folder.path() / name);
    EXPECT_TRUE(ReadFile(fine.folder.path() / name) == bytes) << name << " differs";
    const Picture kept = DecodeBmp(bytes);
    ASSERT_EQ(kept.width, c.width);
    ASSERT_EQ(kept.height, c.height);
    const Picture finer = DecodePng(fine.folder.path() / FineName(name, c.scale));
    ASSERT_EQ(finer.width, c.scale * c.width) << name;
    ASSERT_EQ(finer.height, c.scale * c.height) << name;
    int64_t differing = 0;
    for (int32_t y = 0; y < kept.height; ++y) {
      for (int32_t x = 0; x < kept.width; ++x) {
        const int32_t fineX = c.scale * x + (c.rightColumn ? c.scale - 1 : 0);
        differing += std::memcmp(kept.At(x, y), finer.At(fineX, c.scale * y), 3) != 0;
      }
    }
    EXPECT_EQ(differing, 0) << name << ": pixels off the kept picture's";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scales,
    testing::Values(ScaleCase{"Plasmagen", PLASMAGEN_PROGRAM, "2", 2, 640, 480},
                    ScaleCase{"Scenegen", SCENEGEN_PROGRAM, "2", 2, 640, 480},
                    ScaleCase{"Landgen", LANDGEN_PROGRAM, "2", 2, 640, 480, true},
                    ScaleCase{"LandgenThree", LANDGEN_PROGRAM, "1", 3, 640, 480, true},
                    // The tile alone, not the views.
                    ScaleCase{"Tilegen", TILEGEN_PROGRAM, "2", 4, 64, 64}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(Scale, OneWritesNothingMore) {
  Outcome plain, one;
  RunIn(plain, PLASMAGEN_PROGRAM, {"--count", "1"});
  RunIn(one, PLASMAGEN_PROGRAM, {"--count", "1", "--scale", "1"});
  EXPECT_EQ(one.run.exitCode, 0);
  EXPECT_EQ(one.files, plain.files);
}

// The PNG files' bands are compressed on as many threads as there are, and yet the bytes, which a manifest's
// checksum holds, are the same on any machine.
TEST(Scale, TheSameFilesOnOneThreadAsOnMany) {
  Outcome one, many;
  auto runWith = [](Outcome& run, const char* threads) {
    run.run = RunToEnd({"/usr/bin/env", threads, PLASMAGEN_PROGRAM, "--headless", "--seed", "11", "--count", "1",
                        "--format", "png", "--scale", "3"},
                       run.folder.path());
    run.files = FolderEntries(run.folder.path());
  };
  runWith(one, "PICTUREGEN_THREADS=1");
  runWith(many, "PICTUREGEN_THREADS=9");
  ASSERT_EQ(one.run.exitCode, 0);
  ASSERT_EQ(many.files, one.files);
  ASSERT_EQ(one.files.size(), 2u);
  for (const std::string& name : one.files) {
    EXPECT_TRUE(ReadFile(one.folder.path() / name) == ReadFile(many.folder.path() / name)) << name;
  }
}

TEST(Scale, AnyOtherValueIsRefusedInOneLine) {
  for (const std::string bad : {"0", "17", "-2", "x", "2.5"}) {
    Outcome run;
    RunIn(run, TILEGEN_PROGRAM, {"--count", "1", "--scale=" + bad});
    EXPECT_EQ(run.run.exitCode, 2) << bad;
    EXPECT_EQ(run.run.err, "tilegen: --scale takes a whole number from 1 to 16, not '" + bad + "'\n");
    EXPECT_TRUE(run.files.empty()) << bad;
  }
}

// A fine picture never replaces a file: a name taken sends it to the first free suffix.
TEST(Scale, ATakenNameGetsASuffix) {
  Outcome first;
  RunIn(first, TILEGEN_PROGRAM, {"--count", "1"});
  ASSERT_EQ(first.files.size(), 1u);
  const std::string stem = first.files[0].substr(0, first.files[0].rfind('.'));
  Outcome second;
  std::FILE* taken = std::fopen((second.folder.path() / (stem + "@2x.PNG")).c_str(), "w");
  std::fputs("mine", taken);
  std::fclose(taken);
  RunIn(second, TILEGEN_PROGRAM, {"--count", "1", "--scale", "2"});
  EXPECT_EQ(second.run.exitCode, 0) << second.run.err;
  EXPECT_EQ(ReadFile(second.folder.path() / (stem + "@2x.PNG")), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_EQ(DecodePng(second.folder.path() / (stem + "@2x-2.PNG")).width, 128);
}

}  // namespace

namespace {

// An interrupted landscape, deleted, has no fine picture either.
TEST(Scale, AnInterruptedLandscapeLeavesNothing) {
  Outcome run;
  RunIn(run, LANDGEN_PROGRAM, {"--buttons", "0*20,1,0,2,0", "--scale", "2"});
  EXPECT_EQ(run.run.exitCode, 0) << run.run.err;
  EXPECT_TRUE(run.files.empty()) << run.files.front();
}

}  // namespace

namespace {

struct NamedCase {
  std::string name;
  std::string program;
  std::vector<std::string> settings;  // --count and the host's names
  std::vector<std::string> kept;      // as the host names them
};

std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }

class NamedScales : public testing::TestWithParam<NamedCase> {};

// A fine picture is named after the kept picture's name as the host chose it.
TEST_P(NamedScales, FollowTheKeptPicturesNames) {
  const NamedCase& c = GetParam();
  Outcome plain, fine;
  RunIn(plain, c.program, c.settings);
  std::vector<std::string> settings = c.settings;
  settings.insert(settings.end(), {"--scale", "2"});
  RunIn(fine, c.program, settings);
  ASSERT_EQ(fine.run.exitCode, 0) << fine.run.err;
  ASSERT_EQ(plain.files, c.kept);
  std::vector<std::string> expected = c.kept;
  for (const std::string& name : c.kept) expected.push_back(FineName(name, 2));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fine.files, expected);
  for (const std::string& name : c.kept) {
    EXPECT_TRUE(ReadFile(fine.folder.path() / name) == ReadFile(plain.folder.path() / name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedScales,
    testing::Values(NamedCase{"PlasmagenPng",
                              PLASMAGEN_PROGRAM,
                              {"--count", "2", "--format", "png", "--name", "plasma-{seed}-{n:03}"},
                              {"plasma-11-001.PNG", "plasma-11-002.PNG"}},
                    NamedCase{"Landgen", LANDGEN_PROGRAM, {"--count", "2", "--name", "land-{n}"},
                              {"land-1.BMP", "land-2.BMP"}},
                    NamedCase{"LandgenInSmallLetters", LANDGEN_PROGRAM, {"--count", "2", "--name", "land-{n}.bmp"},
                              {"land-1.bmp", "land-2.bmp"}}),
    [](const testing::TestParamInfo<NamedCase>& info) { return info.param.name; });

}  // namespace

namespace {

// --verbose tells each fine picture saved, as it tells each picture; so does a first run, which asks for no
// picture and says where the one it keeps went.
TEST(Scale, VerboseTellsEachFinePicture) {
  for (const auto& settings : {std::vector<std::string>{"--count", "1", "--scale", "3", "--verbose"},
                               std::vector<std::string>{"--scale", "3"}}) {
    Outcome run;
    RunIn(run, TILEGEN_PROGRAM, settings);
    ASSERT_EQ(run.run.exitCode, 0) << run.run.err;
    ASSERT_EQ(run.files.size(), 2u);
    EXPECT_NE(run.run.err.find("tilegen: saved " + run.files[1] + "\n"), std::string::npos) << run.run.err;
    EXPECT_NE(run.run.err.find("tilegen: saved " + run.files[0] + "\n"), std::string::npos) << run.run.err;
  }
}

}  // namespace
