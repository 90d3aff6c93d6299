// scenegen's synthesis: ScenePixel against the row kernels, the plan of a parameter set, and a whole pass of
// rows on ThreadCount() threads (PICTUREGEN_THREADS sets it).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/every_kernel.h"
#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_rows.h"
#include "scenegen/scene_tables.h"
#include "toolkit/fast/kernel.h"
#include "tests/support/parallel_for.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/random.h"

namespace {

using namespace scenegen;

// A picture's worth of inputs: a random bank, its outline and every row set up top-down on one set.
struct ScenePass {
  ScenePass() {
    toolkit::BuildWaveTables(Program().waveTable);
    // The fixed seed makes every run draw the same parameters, so timings from separate runs
    // compare like with like.
    toolkit::State().randomSeed = 2024;
    toolkit::NewParams(Program().paramBank);
    toolkit::NewParams(Program().paramBank);
    BuildHorizonProfile();
    // Planned only after both draws, since the plan is worked out from the bank as it then stands.
    PrepareTexturePlan(plan, Program().paramBank);
    // One state is carried through all the rows, so they are set up in order from y = 0.
    SceneState state;
    state.GroundBase = {200, 120, 60};
    for (int32_t y = 0; y < kPictureHeight; ++y) {
      StartSceneRow(state, y);
      SetRowColours(state, Program().paramBank, y);
      // The profile goes in by address, so it has to stay as built for as long as these rows are
      // used.
      rows.push_back({y, state.row, state.BandColour, &Program().horizonProfile});
    }
  }
  TexturePlan plan{};
  std::vector<SceneRowInputs> rows;
};

// Built on the first call and then shared; callers fetch it before their timed loop, which keeps
// the set-up out of the measurement.
ScenePass& Pass() {
  static ScenePass pass;
  return pass;
}

void SceneReferencePixels(benchmark::State& state) {
  ScenePass& pass = Pass();
  int32_t y = 0;
  for (auto _ : state) {
    // ScenePixel is passed only x and y, so the recorded state of the row is put into the
    // program's scene first.
    Program().scene.row = pass.rows[y].row;
    Program().scene.BandColour = pass.rows[y].band;
    for (int32_t x = 0; x < kPictureWidth; ++x) benchmark::DoNotOptimize(ScenePixel(x, y));
    // 37 shares no factor with 480, so all rows come up before one repeats: 0, 37, ... 444, then
    // 481 % 480 = 1.
    y = (y + 37) % kPictureHeight;
  }
  state.SetItemsProcessed(state.iterations() * kPictureWidth);
}
BENCHMARK(SceneReferencePixels);

void SceneRowKernel(benchmark::State& state, toolkit::Kernel kernel) {
  ScenePass& pass = Pass();
  std::vector<uint8_t> rgb(kPictureRowBytes);
  int32_t y = 0;
  for (auto _ : state) {
    SceneRowPixels(pass.plan, pass.rows[y], rgb.data(), kernel);
    benchmark::DoNotOptimize(rgb.data());
    y = (y + 37) % kPictureHeight;
  }
  state.SetItemsProcessed(state.iterations() * kPictureWidth);
}
// Initialising this constant registers the benchmarks before main; the empty shape keeps the
// default arguments and unit.
const bool kSceneRowKernelRegistered = bench_support::ForEveryKernel(
    "SceneRowKernel", SceneRowKernel, [](benchmark::internal::Benchmark*) {});

void SceneTexturePlan(benchmark::State& state) {
  // A plan of its own, so the shared pass's plan is not rewritten.
  static TexturePlan plan;
  for (auto _ : state) {
    PrepareTexturePlan(plan, Program().paramBank);
    benchmark::DoNotOptimize(&plan);
  }
}
BENCHMARK(SceneTexturePlan);

// All 480 rows with the fastest kernel, spread over the threads.
void SceneWholePass(benchmark::State& state) {
  ScenePass& pass = Pass();
  std::vector<uint8_t> rgb(static_cast<size_t>(kPictureRowBytes) * kPictureHeight);
  for (auto _ : state) {
    testing_support::ParallelFor(kPictureHeight, [&](int y) {
      // Each y is given its own slice of the buffer, so the threads need no lock between them.
      SceneRowPixels(pass.plan, pass.rows[y], rgb.data() + static_cast<std::ptrdiff_t>(y) * kPictureRowBytes);
    });
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * kPictureWidth * kPictureHeight);
  state.counters["threads"] = toolkit::ThreadCount();
}
// Wall-clock time, because the calling thread's CPU time would miss work done on other threads.
BENCHMARK(SceneWholePass)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
