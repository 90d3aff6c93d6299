// Saving a 640x480 picture through the emulated DOS: the pixel form's 921,600 one-byte writes, a row or a
// pixel at a time, and the row form's 480 writes of 1920 bytes for comparison.

#include <benchmark/benchmark.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/machine.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/program_frame.h"
#include "toolkit/picturefile.h"

namespace {

// A headless machine whose current directory is a fresh folder, removed again at the end.
class SaveBench {
 public:
  SaveBench() : folder_(MakeFolder()), machine_(Config(folder_), nullptr), scope_(machine_) { toolkit::ResetToolkit(); }
  // The folder goes only once the namer has named the last picture in it.
  ~SaveBench() {
    machine_.WaitForFiles();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Once it is named, so that the next picture finds the name free rather than going to a suffix.
  void RemovePicture() {
    machine_.WaitForFiles();
    std::filesystem::remove(folder_ / "BENCHSAV.BMP");
  }

 private:
  static std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "picturegen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  static pc::MachineConfig Config(const std::filesystem::path& folder) {
    pc::MachineConfig config;
    config.currentDirectory = folder.string();
    config.consoleOutput = [](std::string_view) {};
    return config;
  }

  std::filesystem::path folder_;
  pc::Machine machine_;
  pc::MachineScope scope_;
};

// The pixel form's one-byte writes, a row of pixels at a time.
void PixelFormSave(benchmark::State& state) {
  SaveBench bench;
  std::array<uint8_t, 1920> rgb{};
  for (auto _ : state) {
    toolkit::State().pictureName = "BENCHSAV";
    toolkit::CreatePicture(640, 480);
    for (int y = 479; y >= 0; --y) {
      for (int x = 0; x < 640; ++x) {
        rgb[3 * x] = static_cast<uint8_t>(x);
        rgb[3 * x + 1] = static_cast<uint8_t>(y);
        rgb[3 * x + 2] = static_cast<uint8_t>(x ^ y);
      }
      toolkit::WritePicturePixels(rgb.data(), 640);
    }
    toolkit::ClosePicture();
    state.PauseTiming();
    bench.RemovePicture();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 921654);
}
BENCHMARK(PixelFormSave)->Unit(benchmark::kMillisecond);

// The same bytes a pixel at a time, as the programs write them.
void PixelFormSaveByPixel(benchmark::State& state) {
  SaveBench bench;
  for (auto _ : state) {
    toolkit::State().pictureName = "BENCHSAV";
    toolkit::CreatePicture(640, 480);
    for (int y = 479; y >= 0; --y) {
      for (int x = 0; x < 640; ++x) {
        toolkit::WritePicturePixel(static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(y), static_cast<uint8_t>(x));
      }
    }
    toolkit::ClosePicture();
    state.PauseTiming();
    bench.RemovePicture();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 921654);
}
BENCHMARK(PixelFormSaveByPixel)->Unit(benchmark::kMillisecond);

void RowFormSave(benchmark::State& state) {
  SaveBench bench;
  std::array<uint8_t, 1920> row{};
  for (auto _ : state) {
    toolkit::State().pictureName = "BENCHSAV";
    toolkit::CreatePicture(640, 480);
    for (int y = 479; y >= 0; --y) {
      row.fill(static_cast<uint8_t>(y));
      toolkit::WritePictureRow(row.data(), 1920);
    }
    toolkit::ClosePicture();
    state.PauseTiming();
    bench.RemovePicture();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 921654);
}
BENCHMARK(RowFormSave)->Unit(benchmark::kMillisecond);

}  // namespace
