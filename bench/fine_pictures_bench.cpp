// The other programs' pictures K times finer, a whole picture's rows on ThreadCount() threads, a bounded band at
// a time as a fine picture is written: scenegen and landgen at 2560x1920, tilegen's tile at 256x256.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/every_kernel.h"
#include "landgen/land_fine.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_fine.h"
#include "scenegen/scene_synthesis.h"
#include "tilegen/tile_fine.h"
#include "toolkit/fast/fine_rows.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/random.h"

namespace {

template <typename RowOf>
void AllRows(int32_t rows, int32_t rowBytes, const RowOf& rowOf) {
  uint32_t sum = 0;
  toolkit::RowsInOrder(rows, rowBytes, rowOf, [&](int32_t, const uint8_t* rgb) {
    sum += rgb[0];
    return true;
  });
  benchmark::DoNotOptimize(sum);
}

// A scene's screen pass at a scale, recorded row by row as the run loop records it.
std::unique_ptr<scenegen::FineScenePass> ScenePassAt(int32_t scale) {
  using namespace scenegen;
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 2024;
  Program().paramBank = {};
  Program().scene = {};
  toolkit::NewParams(Program().paramBank);
  toolkit::NewParams(Program().paramBank);
  BuildHorizonProfile();
  Program().scene.GroundBase = {200, 120, 60};
  auto pass = std::make_unique<FineScenePass>(scale, Program().paramBank, Program().scene.GroundBase);
  for (int32_t y = 0; y < kPictureHeight; ++y) {
    BeginSceneRow(y);
    pass->RecordRow(y);
  }
  return pass;
}

// The whole fine picture's rows one after another on this thread, in one kernel.
void FineSceneRowsOneThread(benchmark::State& state, toolkit::Kernel kernel) {
  using namespace scenegen;
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto pass = ScenePassAt(scale);
  std::vector<uint8_t> rgb(3 * FineSceneWidth(scale));
  for (auto _ : state) {
    for (int32_t y = 0; y < FineSceneHeight(scale); ++y) {
      pass->Row(y, rgb.data(), kernel);
      benchmark::DoNotOptimize(rgb.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FineSceneWidth(scale) * FineSceneHeight(scale));
}
const bool kFineSceneRowsOneThreadRegistered = bench_support::ForEveryKernel(
    "FineSceneRowsOneThread", FineSceneRowsOneThread,
    [](benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond); });

void FineScenePictureOnAllCores(benchmark::State& state) {
  using namespace scenegen;
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto pass = ScenePassAt(scale);
  for (auto _ : state) {
    AllRows(FineSceneHeight(scale), 3 * FineSceneWidth(scale), [&](int32_t y, uint8_t* rgb) { pass->Row(y, rgb); });
  }
  state.counters["threads"] = toolkit::ThreadCount();
}
BENCHMARK(FineScenePictureOnAllCores)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bank of a pass: made on the thread that records the pass (the table refined), and planned by the first of
// its fine rows.
void FineSceneBankAtAScale(benchmark::State& state, bool planned) {
  using namespace scenegen;
  const auto scale = static_cast<int32_t>(state.range(0));
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 2024;
  toolkit::NewParams(Program().paramBank);
  for (auto _ : state) {
    const FineSceneBank bank = MakeFineSceneBank(Program().paramBank, scale);
    if (planned) benchmark::DoNotOptimize(bank.Plan().lateral.data());
    benchmark::DoNotOptimize(bank.waves.entry.data());
  }
}
BENCHMARK_CAPTURE(FineSceneBankAtAScale, made, false)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FineSceneBankAtAScale, planned, true)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// One drawn bank, the same in every run, at a scale.
landgen::FineLandBank LandBankAt(int32_t scale) {
  using namespace landgen;
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 2718;
  Program().paramBank = {};
  toolkit::NewParams(Program().paramBank);
  return MakeFineLandBank(Program().paramBank, scale);
}

void FineLandPictureOnAllCores(benchmark::State& state) {
  using namespace landgen;
  const auto scale = static_cast<int32_t>(state.range(0));
  const FineLandBank bank = LandBankAt(scale);
  for (auto _ : state) {
    AllRows(FineLandHeight(scale), 3 * FineLandWidth(scale), [&](int32_t y, uint8_t* rgb) { FineLandRow(bank, y, rgb); });
  }
  state.counters["threads"] = toolkit::ThreadCount();
}
BENCHMARK(FineLandPictureOnAllCores)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fine landscape's rows one after another on this thread, in each kernel.
void FineLandRowsOneThread(benchmark::State& state, toolkit::Kernel kernel) {
  using namespace landgen;
  const auto scale = static_cast<int32_t>(state.range(0));
  const FineLandBank bank = LandBankAt(scale);
  std::vector<uint8_t> rgb(3 * FineLandWidth(scale));
  for (auto _ : state) {
    for (int32_t y = 0; y < FineLandHeight(scale); ++y) {
      FineLandRow(bank, y, rgb.data(), kernel);
      benchmark::DoNotOptimize(rgb.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FineLandWidth(scale) * FineLandHeight(scale));
}
const bool kFineLandRowsOneThreadRegistered = bench_support::ForEveryKernel(
    "FineLandRowsOneThread", FineLandRowsOneThread, [](benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond); });

// What a kept picture costs before its first row: the refined table, the ridge lines and the plan.
void FineLandBankAtAScale(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(LandBankAt(scale).plan.columns.data());
}
BENCHMARK(FineLandBankAtAScale)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void FineTileOnAllCores(benchmark::State& state) {
  using namespace tilegen;
  const auto scale = static_cast<int32_t>(state.range(0));
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 7;
  toolkit::NewParams(Program().paramBank);
  static FineTilePlan plan;
  for (auto _ : state) {
    PrepareFineTilePlan(plan, scale);
    AllRows(FineTileSize(scale), 3 * FineTileSize(scale), [&](int32_t r, uint8_t* rgb) { FineTileRow(plan, r, rgb); });
  }
  state.counters["threads"] = toolkit::ThreadCount();
}
BENCHMARK(FineTileOnAllCores)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
