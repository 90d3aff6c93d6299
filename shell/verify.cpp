/*
 * Groups a manifest's lines by the run that made them, repeats each such run once in this process,
 * and compares what it yields with what the lines state. The repeated run hands its pictures to a
 * sink that keeps sizes and digests, so their bytes need not stay in memory. Its problems reach
 * the caller's front, while its notes and console output are dropped. Problems are gathered per
 * line, then reported run by run.
 */
#include "shell/verify.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "pc/dos/picture_encoder.h"
#include "pc/faces/headless/headless_face.h"
#include "pc/text/quoted_text.h"
#include "shell/manifest.h"
#include "shell/programs.h"
#include "shell/sha256.h"

namespace shell {

namespace {

using pc::Quoted;

struct Made {
  uint64_t bytes = 0;
  std::string sha256;
};

// A run's pictures, kept in memory as their sizes and checksums only.
class MadePictures final : public pc::KeptPictureSink {
 public:
  bool ReplacesFiles() const override { return true; }
  // The digest travels inside the picture: Keep copies it from there, so this has to come first
  // for the same picture.
  void Inspect(pc::FinishedPicture* picture) override { picture->digest = Sha256Hex(picture->bytes); }
  int Keep(std::string_view, const pc::FinishedPicture& picture) override {
    // Keyed by the picture's number, not its name, as the lines are looked up; a number kept twice
    // leaves the later one.
    made_[picture.number] = {picture.bytes.size(), picture.digest};
    return 0;
  }
  // Null when the run kept no picture of that number; otherwise it points into the map and lives
  // no longer than the sink.
  const Made* Find(uint64_t number) const {
    const auto made = made_.find(number);
    return made == made_.end() ? nullptr : &made->second;
  }

 private:
  std::map<uint64_t, Made> made_;
};

// The run inside the check: no window, no lines of its own but its problems.
class QuietFront final : public Front {
 public:
  explicit QuietFront(Front& outer) : outer_(outer) {}
  void Problem(const std::string& line) override { outer_.Problem(line); }
  void Note(const std::string&) override {}
  std::unique_ptr<pc::Face> MakeFace(const Program& program, const Settings&, uint32_t, std::string*) override {
    return pc::MakeHeadlessFace({std::string(program.name), false, false, stderr, std::nullopt});
  }
  void Configure(pc::MachineConfig& config) override {
    config.consoleOutput = [](std::string_view) {};
  }

 private:
  // Borrowed, so the outer front must outlive the run.
  Front& outer_;
};

// The lines of one run: the same program, seed, script and format.
using RunKey = std::tuple<std::string, uint32_t, std::string, std::string>;

// The number counts from 1 and includes empty lines, so that it matches what an editor shows.
struct Line {
  std::size_t lineNumber;
  ManifestEntry entry;
};

// Runs the lines' run and says of each line what is wrong with it: empty when it matches.
std::vector<std::string> CheckRun(const RunKey& key, const std::vector<Line>& lines, const Settings& settings,
                                  Front& front) {
  const auto& [programName, seed, buttons, formatName] = key;
  // Runs parallel to lines: entry i belongs to line i, and stays empty while nothing is wrong with
  // it.
  std::vector<std::string> problems(lines.size());
  // For reasons that stop the whole run before it starts: each of its lines gets the same one.
  auto allCannot = [&](const std::string& why) {
    for (auto& problem : problems) problem = "cannot be made: " + why;
    return problems;
  };
  const Program* program = FindProgram(programName);
  if (!program) return allCannot("no program is called " + Quoted(programName));
  const auto format = pc::FormatNamed(formatName);
  if (!format || !pc::CanEncode(*format)) return allCannot("this build writes no format " + Quoted(formatName));
  std::string error;
  auto script = pc::ButtonScript::Parse(buttons, &error);
  if (!script) return allCannot("its button script " + Quoted(buttons) + ": " + error);
  // Lines for pictures 3, 10 and 7 make this 10, and one run of ten pictures serves all three.
  uint64_t last = 0;
  for (const Line& line : lines) last = std::max(last, line.entry.number);
  Settings run;
  run.headless = true;
  run.seed = seed;
  run.buttons = std::move(script);
  // The run ends with the last picture asked for.
  if (last <= UINT32_MAX) run.count = static_cast<uint32_t>(last);
  run.format = *format;
  // Held here as well as in the settings, which are moved into the run, so that the results can be
  // read afterwards.
  auto made = std::make_shared<MadePictures>();
  run.sink = made;
  QuietFront quiet(front);
  // A run that stops early needs no handling here: the pictures it did not reach are reported as
  // missing below.
  RunProgram(*program, std::move(run), quiet);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ManifestEntry& entry = lines[i].entry;
    const Made* picture = made->Find(entry.number);
    if (!picture) {
      problems[i] = "missing: the run makes no picture " + std::to_string(entry.number);
      continue;
    }
    if (picture->bytes != entry.bytes || picture->sha256 != entry.sha256) {
      const std::string madeBy = entry.version != PICTUREGEN_VERSION ? " (made by version " + entry.version + ")" : "";
      problems[i] = "differs: made again it has " + std::to_string(picture->bytes) + " bytes of SHA-256 " +
                    picture->sha256 + madeBy;
      continue;
    }
    // The folder's file is looked at only once the remade picture has matched, so a line has at
    // most one problem.
    if (!settings.pictures) continue;
    const std::filesystem::path file = std::filesystem::path(*settings.pictures) / entry.name;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      problems[i] = "missing from " + Quoted(*settings.pictures);
      continue;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry's size and digest equal the remade picture's by now, so comparing with the entry
    // compares with both.
    if (bytes.size() != entry.bytes || Sha256Hex(bytes) != entry.sha256) {
      problems[i] = "differs: the file in " + Quoted(*settings.pictures) + " is not the picture made again";
    }
  }
  return problems;
}

}  // namespace

int VerifyManifest(const std::string& path, const Settings& settings, Front& front) {
  std::ifstream in(path);
  if (!in) {
    front.Problem("cannot read the manifest " + Quoted(path));
    return 2;
  }
  // The runs in the order their first lines come, each with its lines.
  std::vector<RunKey> order;
  // The map sorts by key, so order remembers the sequence: seeds 9, 2, 9 of one program, script
  // and format give the run of 9 with two lines, then that of 2.
  std::map<RunKey, std::vector<Line>> runs;
  std::size_t lineNumber = 0, pictures = 0, wrong = 0;
  for (std::string text; std::getline(in, text);) {
    ++lineNumber;
    if (text.empty()) continue;
    // Counted before parsing, so that an unreadable line is in the total as well as among the
    // wrong ones.
    ++pictures;
    std::string problem;
    auto entry = ParseManifestLine(text, &problem);
    if (!entry) {
      front.Problem(path + " line " + std::to_string(lineNumber) + ": cannot be made: the line " + problem);
      ++wrong;
      continue;
    }
    // Copied out before the entry is moved into its run's lines.
    RunKey key{entry->program, entry->seed, entry->buttons, entry->format};
    auto [run, added] = runs.try_emplace(key);
    if (added) order.push_back(key);
    run->second.push_back({lineNumber, std::move(*entry)});
  }
  for (const RunKey& key : order) {
    const std::vector<Line>& lines = runs[key];
    const std::vector<std::string> problems = CheckRun(key, lines, settings, front);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (problems[i].empty()) continue;
      ++wrong;
      const ManifestEntry& entry = lines[i].entry;
      front.Problem(path + " line " + std::to_string(lines[i].lineNumber) + ": " + entry.name + " (" + entry.program +
                    ", seed " + std::to_string(entry.seed) + ", picture " + std::to_string(entry.number) +
                    "): " + problems[i]);
    }
  }
  if (wrong == 0) {
    front.Note("verified " + std::to_string(pictures) + " pictures of " + path + ": all match");
    return 0;
  }
  front.Problem(std::to_string(wrong) + " of " + std::to_string(pictures) + " pictures of " + path +
                " do not match");
  return 1;
}

}  // namespace shell
