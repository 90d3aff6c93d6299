// Drawing a full 640x480 frame through the bank window: 307,200 StorePixel calls, each three byte stores into
// segment A000h, and the cursor moving the window across fifteen banks; and the same a row at a time.

#include <benchmark/benchmark.h>

#include <array>

#include "pc/machine.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/display.h"
#include "toolkit/program_frame.h"

namespace {

// A headless machine in the true-colour mode, with 64 KiB banks.
struct FrameBench {
  FrameBench() {
    toolkit::ResetToolkit();
    toolkit::State().display.BankStep = 1;
    toolkit::SetTrueColourMode();
  }
  static pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.consoleOutput = [](std::string_view) {};
    return config;
  }
  pc::Machine machine{Config(), nullptr};
  pc::MachineScope scope{machine};
};

void DrawFullFrame(benchmark::State& state) {
  FrameBench bench;
  toolkit::FrameWindow cursor;
  for (auto _ : state) {
    toolkit::StartCursor(cursor, 0);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        toolkit::StorePixel(cursor, static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y));
        toolkit::AdvanceCursor(cursor, 3);
      }
    }
    benchmark::DoNotOptimize(bench.machine.video().memory.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(DrawFullFrame)->Unit(benchmark::kMillisecond);

// The same frame a row of pixels at a time, as the programs store their rows.
void DrawFullFrameByRows(benchmark::State& state) {
  FrameBench bench;
  toolkit::FrameWindow cursor;
  std::array<uint8_t, 1920> rgb{};
  for (auto _ : state) {
    toolkit::StartCursor(cursor, 0);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        rgb[3 * x] = static_cast<uint8_t>(x);
        rgb[3 * x + 1] = static_cast<uint8_t>(y);
        rgb[3 * x + 2] = static_cast<uint8_t>(x ^ y);
      }
      toolkit::StorePixels(cursor, rgb.data(), 640);
    }
    benchmark::DoNotOptimize(bench.machine.video().memory.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(DrawFullFrameByRows)->Unit(benchmark::kMillisecond);

}  // namespace
