// A saved picture's BMP bytes as a PNG, as the converters make it: a plasmagen and a scenegen picture, each
// drawn and saved by a headless run first.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/dos/png_picture.h"
#include "pc/machine.h"
#include "pc/run_entry.h"
#include "plasmagen/run_loop.h"
#include "scenegen/run_loop.h"

namespace {

// The picture that one picture's run of the program saves with seed 1.
std::vector<uint8_t> SavedPicture(int (*entry)()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "picturegen-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  pc::MachineConfig config;
  config.currentDirectory = pattern;
  config.consoleOutput = [](std::string_view) {};
  config.fixedClock = 1;
  std::string error;
  config.buttons = pc::ButtonScript::Parse("0*479,2,3", &error);
  {
    pc::Machine machine(std::move(config), nullptr);
    pc::RunOnMachine(machine, entry);
  }
  std::vector<uint8_t> bytes;
  for (const auto& file : std::filesystem::directory_iterator(pattern)) {
    std::ifstream in(file.path(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove_all(pattern);
  return bytes;
}

void Encode(benchmark::State& state, int (*entry)()) {
  const std::vector<uint8_t> bmp = SavedPicture(entry);
  std::vector<uint8_t> png;
  for (auto _ : state) {
    if (!pc::PngFromBmp(bmp, &png)) state.SkipWithError("no PNG");
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}

void PlasmaPictureToPng(benchmark::State& state) { Encode(state, plasmagen::Main); }
void ScenePictureToPng(benchmark::State& state) { Encode(state, scenegen::Main); }

BENCHMARK(PlasmaPictureToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(ScenePictureToPng)->Unit(benchmark::kMillisecond);

}  // namespace
