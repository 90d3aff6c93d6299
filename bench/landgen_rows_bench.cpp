// landgen's synthesis: the pixel functions against the row form in both field forms, the plan of a bank, and a
// whole landscape on ThreadCount() threads (PICTUREGEN_THREADS sets it) as the program computes it ahead.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/every_kernel.h"
#include "landgen/land_synthesis.h"
#include "landgen/land_picture.h"
#include "landgen/land_rows.h"
#include "landgen/land_tables.h"
#include "landgen/ridge_table.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/random.h"

namespace {

using namespace landgen;

// A drawn bank with its ridges and plan.
struct Landscape {
  Landscape() {
    toolkit::BuildWaveTables(Program().waveTable);
    toolkit::State().randomSeed = 1999;
    Program().paramBank = {};
    toolkit::NewParams(Program().paramBank);
    ComputeRidges();
    PrepareLandPlan(plan);
  }
  LandPlan plan{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kPictureRowBytes) * kPictureHeight);
};

Landscape& TheLandscape() {
  static Landscape landscape;
  return landscape;
}

// One row an iteration, walking the picture from the bottom so that sky, ridges and water all count.
void LandReferencePixels(benchmark::State& state) {
  TheLandscape();
  int32_t y = kPictureHeight - 1;
  for (auto _ : state) {
    Program().colourState.row = 400;
    RowSetup();
    Program().colourState.row = y;
    RowSetup();
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      PixelColour(x);
      ReflectPixel(x);
      benchmark::DoNotOptimize(Program().colourState.pixelRgb);
      Program().colourState.planeX += Program().colourState.fieldV;
    }
    y = (y + kPictureHeight - 37) % kPictureHeight;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureWidth);
}
BENCHMARK(LandReferencePixels);

void LandRowsFullPicture(benchmark::State& state, toolkit::Kernel kernel) {
  Landscape& landscape = TheLandscape();
  for (auto _ : state) {
    for (int32_t y = 0; y < kPictureHeight; ++y) {
      LandRow(landscape.plan, y, landscape.pixels.data() + y * kPictureRowBytes, kernel);
    }
    benchmark::DoNotOptimize(landscape.pixels.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureWidth * kPictureHeight);
}
const bool kLandRowsFullPictureRegistered = bench_support::ForEveryKernel(
    "LandRowsFullPicture", LandRowsFullPicture, [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });

void LandPlanOfABank(benchmark::State& state) {
  Landscape& landscape = TheLandscape();
  for (auto _ : state) {
    PrepareLandPlan(landscape.plan);
    benchmark::DoNotOptimize(landscape.plan);
  }
}
BENCHMARK(LandPlanOfABank)->Unit(benchmark::kMicrosecond);

// A picture as the program has it: planned, then its rows read bottom-up while the workers compute ahead.
void LandPictureOnAllCores(benchmark::State& state) {
  TheLandscape();
  LandPicture picture;
  for (auto _ : state) {
    picture.Begin();
    for (int32_t y = kPictureHeight - 1; y >= 0; --y) benchmark::DoNotOptimize(picture.Row(y));
    picture.End();
  }
  state.counters["threads"] = toolkit::ThreadCount();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureWidth * kPictureHeight);
}
BENCHMARK(LandPictureOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
