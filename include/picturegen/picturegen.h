#pragma once
// picturegen as a library: run one of the four programs headless and receive each picture it keeps.
//
//   picturegen::RunDescription run{.program = "plasmagen", .seed = 7, .count = 3};
//   picturegen::CollectingSink pictures;
//   picturegen::Run(run, pictures);          // pictures.kept[0].rgb: 640 x 480 x 3 bytes, top row first
//
// A run is the command line's run, to the byte: the same pictures, the same names, the same files. Every
// call is independent of every other, and calls may be made from many threads at once.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace picturegen {

// The form of the files, as --format gives it.
enum class Format : uint8_t { kBmp, kPng };

// What one run does, in the command line's terms: each field is the option of the same name.
struct RunDescription {
  std::string program;            // "landgen", "scenegen", "plasmagen" or "tilegen"
  std::optional<uint32_t> seed;   // --seed; the host's clock when empty, told back in RunResult::seed
  std::string buttons;            // --buttons, a button script; empty for none
  std::optional<uint32_t> count;  // --count: keep this many pictures and end
  int32_t scale = 1;              // --scale: each kept picture also this many times finer (1..16)
  Format format = Format::kBmp;   // --format
  std::string names;              // --name, a template of the files' names; empty for the programs' own
  // --pictures: where the files are written as the command line writes them, never replacing a file. Empty:
  // no file is left anywhere, and the pictures reach only the sink.
  std::string folder;
  // Whether each Picture carries the bytes of its files (Picture::file, Picture::fineFile).
  bool fileBytes = false;
};

// A picture of red, green, blue bytes, top row first, width * height * 3 of them.
struct Pixels {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// One picture the run kept.
struct Picture {
  std::string name;     // its file's name, as the command line names it: "MEGABCDE.BMP"
  uint32_t seed = 0;    // the run's seed
  uint64_t number = 0;  // its place among the run's kept pictures, from 1
  Pixels pixels;        // the file's pixels: 640 x 480, tilegen's 64 x 64
  // With a scale above 1: the picture that many times finer, and its PNG file's name ("MEGABCDE@4x.png").
  std::optional<Pixels> fine;
  std::string fineName;
  // With RunDescription::fileBytes: the files' bytes, exactly as the command line writes them.
  std::vector<uint8_t> file, fineFile;
};

// Receives each kept picture, in the order kept, on the thread that called Run, as soon as it is whole.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  virtual void Take(Picture picture) = 0;
};

// A sink that keeps every picture in order.
class CollectingSink final : public PictureSink {
 public:
  void Take(Picture picture) override { kept.push_back(std::move(picture)); }
  std::vector<Picture> kept;
};

struct RunResult {
  int exitCode = 0;   // as the command line's: 0, or 1 when a file could not be written
  uint32_t seed = 0;  // the seed the run used
  // The lines the command line would have written on standard error about the run, without the program's
  // name before them: a file that could not be written, a button script that ran out.
  std::vector<std::string> problems;
};

// A run description the command line would refuse; what() is the command line's line for it.
class BadRun : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Runs the program headless and hands each kept picture to the sink. Throws BadRun for a description the
// command line would refuse before drawing (exit code 2 there), and whatever the sink throws.
RunResult Run(const RunDescription& run, PictureSink& sink);

// The programs' names, in the command line's order.
std::vector<std::string> ProgramNames();

// The library's version, "1.0.0".
const char* Version();

}  // namespace picturegen
