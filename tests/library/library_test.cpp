// The library through its public header alone, against the programs' command line: the same files, the same
// refusals, and runs on several threads at once each exact.

#include <picturegen/picturegen.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/headless_run.h"

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;

Files FilesIn(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = testing_support::ReadFile(entry.path());
  }
  return files;
}

// The command line's run with these options into folder.
Files CommandLine(const std::string& program, const std::string& options, const std::filesystem::path& folder) {
  const std::string command = std::string(PICTUREGEN_BIN) + "/" + program + " --headless " + options +
                              " --pictures='" + folder.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return FilesIn(folder);
}

struct Case {
  picturegen::RunDescription run;
  std::string options;  // the same on the command line
};

const Case kCases[] = {
    {{.program = "plasmagen", .seed = 7, .count = 2}, "--seed=7 --count=2"},
    {{.program = "landgen", .seed = 3, .buttons = "0*480,2,0"}, "--seed=3 --buttons=0*480,2,0"},
    {{.program = "scenegen", .seed = 9, .count = 2, .scale = 2}, "--seed=9 --count=2 --scale=2"},
    {{.program = "tilegen", .seed = 4, .count = 3, .scale = 4, .format = picturegen::Format::kPng,
      .names = "t-{seed}-{n}"},
     "--seed=4 --count=3 --scale=4 --format=png '--name=t-{seed}-{n}'"},
};

class LibraryRun : public ::testing::TestWithParam<Case> {};

// Into a folder of the caller's, the library leaves the command line's files; in memory it hands the sink the
// same bytes, and the pixels read from them.
TEST_P(LibraryRun, IsTheCommandLines) {
  testing_support::ScratchFolder expectedFolder, folder;
  const Files expected = CommandLine(GetParam().run.program, GetParam().options, expectedFolder.path());

  picturegen::RunDescription inFolder = GetParam().run;
  inFolder.folder = folder.path().string();
  picturegen::CollectingSink kept;
  EXPECT_EQ(picturegen::Run(inFolder, kept).exitCode, 0);
  EXPECT_EQ(FilesIn(folder.path()), expected);

  picturegen::RunDescription inMemory = GetParam().run;
  inMemory.fileBytes = true;
  picturegen::CollectingSink sink;
  const picturegen::RunResult result = picturegen::Run(inMemory, sink);
  EXPECT_EQ(result.seed, *inMemory.seed);
  Files given;
  for (const picturegen::Picture& picture : sink.kept) {
    given[picture.name] = picture.file;
    if (picture.fine) {
      given[picture.fineName] = picture.fineFile;
      EXPECT_EQ(picture.fine->width, picture.pixels.width * inMemory.scale);
      EXPECT_EQ(picture.fine->rgb.size(), std::size_t(picture.fine->width) * picture.fine->height * 3);
    }
  }
  EXPECT_EQ(given, expected);
  ASSERT_FALSE(sink.kept.empty());
  EXPECT_EQ(sink.kept.back().number, sink.kept.size());
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, LibraryRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.run.program + std::to_string(info.index); });

// The top-left pixel, red, green, blue, is the BMP's first pixel of its last row, blue, green, red.
TEST(LibraryPixels, TopRowFirstAsRedGreenBlue) {
  picturegen::CollectingSink sink;
  picturegen::Run({.program = "plasmagen", .seed = 1, .count = 1, .fileBytes = true}, sink);
  const picturegen::Picture& picture = sink.kept.at(0);
  const std::size_t lastRow = 54 + std::size_t(640 * 3) * 479;
  EXPECT_EQ(picture.pixels.rgb[0], picture.file[lastRow + 2]);
  EXPECT_EQ(picture.pixels.rgb[1], picture.file[lastRow + 1]);
  EXPECT_EQ(picture.pixels.rgb[2], picture.file[lastRow + 0]);
}

// A name taken in the caller's folder sends the picture to a suffix, and its fine picture keeps to it, as on
// the command line.
TEST(LibraryFolder, TakenNameTakesTheCommandLinesSuffix) {
  testing_support::ScratchFolder expectedFolder, folder;
  for (const auto& where : {expectedFolder.path(), folder.path()}) std::ofstream(where / "s-1.BMP") << "mine";
  const Files expected = CommandLine("scenegen", "--seed=2 --count=2 --scale=2 --name=s-{n}", expectedFolder.path());
  picturegen::CollectingSink sink;
  picturegen::Run({.program = "scenegen", .seed = 2, .count = 2, .scale = 2, .names = "s-{n}",
                   .folder = folder.path().string()},
                  sink);
  EXPECT_EQ(FilesIn(folder.path()), expected);
  ASSERT_EQ(sink.kept.size(), 2u);
  EXPECT_EQ(sink.kept[0].name, "s-1-2.BMP");
  EXPECT_TRUE(sink.kept[0].fine.has_value());
  EXPECT_TRUE(expected.contains(sink.kept[0].fineName)) << sink.kept[0].fineName;
}

struct Refusal {
  picturegen::RunDescription run;
  std::string line;  // the command line's, for the same settings
};

const Refusal kRefusals[] = {
    {{.program = "paintgen"}, "no program called paintgen"},
    {{.program = "tilegen", .scale = 0}, "--scale takes a whole number from 1 to 16, not '0'"},
    {{.program = "tilegen", .count = 0}, "--count takes a number of pictures from 1 to 4294967295, not '0'"},
    {{.program = "tilegen", .buttons = "2*"}, "--buttons"},
    {{.program = "tilegen", .names = "{what}"}, "--name"},
    {{.program = "tilegen", .folder = "/no/such/folder"}, "cannot keep pictures in '/no/such/folder': no such folder"},
};

class LibraryRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LibraryRefusal, SaysWhatTheCommandLineSays) {
  picturegen::CollectingSink sink;
  try {
    picturegen::Run(GetParam().run, sink);
    ADD_FAILURE() << "not refused";
  } catch (const picturegen::BadRun& refusal) {
    EXPECT_NE(std::string(refusal.what()).find(GetParam().line), std::string::npos) << refusal.what();
  }
  EXPECT_TRUE(sink.kept.empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, LibraryRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return "refusal" + std::to_string(info.index); });

// A sink that throws ends the run, which throws the same to the caller; the next run is whole again.
TEST(LibrarySink, WhatItThrowsEndsTheRun) {
  struct Refusing : picturegen::PictureSink {
    void Take(picturegen::Picture) override { throw std::range_error("full"); }
  } refusing;
  EXPECT_THROW(picturegen::Run({.program = "plasmagen", .seed = 5, .count = 50}, refusing), std::range_error);
  picturegen::CollectingSink sink;
  picturegen::Run({.program = "plasmagen", .seed = 5, .count = 2}, sink);
  EXPECT_EQ(sink.kept.size(), 2u);
}

// Runs called from eight threads at once: each is the run it would be alone.
TEST(LibraryThreads, RunsAtOnceAreEachExact) {
  const std::vector<picturegen::RunDescription> runs = {
      {.program = "plasmagen", .seed = 1, .count = 2}, {.program = "scenegen", .seed = 2, .count = 2, .scale = 2},
      {.program = "landgen", .seed = 3, .count = 1},   {.program = "tilegen", .seed = 4, .count = 3, .scale = 3}};
  std::vector<picturegen::CollectingSink> alone(runs.size()), together(2 * runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) picturegen::Run(runs[i], alone[i]);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < together.size(); ++i) {
    threads.emplace_back([&, i] { picturegen::Run(runs[i % runs.size()], together[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < together.size(); ++i) {
    const auto& expected = alone[i % runs.size()].kept;
    ASSERT_EQ(together[i].kept.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(together[i].kept[k].name, expected[k].name);
      EXPECT_EQ(together[i].kept[k].pixels.rgb, expected[k].pixels.rgb);
      EXPECT_EQ(together[i].kept[k].fine.has_value(), expected[k].fine.has_value());
      if (expected[k].fine) {
        EXPECT_EQ(together[i].kept[k].fine->rgb, expected[k].fine->rgb);
      }
    }
  }
}

}  // namespace
