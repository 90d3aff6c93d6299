// plasmagen's fine rows: a picture K times finer (2560x1920 at K = 4) on one thread and on ThreadCount() threads,
// a bounded band at a time as a fine picture is written, beside the 640x480 picture's rows (plasma_rows_bench).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "pc/dos/picture_encoder.h"
#include "bench/every_kernel.h"
#include "plasmagen/plasma_fine.h"
#include "toolkit/fast/fine_rows.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/random.h"

namespace {

using namespace plasmagen;

// The bank plasma_rows_bench draws, planned at a scale.
std::unique_ptr<FinePlasmaPlan> PlanAt(int32_t scale) {
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 12345;
  Program().paramBank = {};
  toolkit::NewParams(Program().paramBank);
  toolkit::NewParams(Program().paramBank);
  auto plan = std::make_unique<FinePlasmaPlan>();
  PrepareFinePlasmaPlan(*plan, scale);
  return plan;
}

void FinePlasmaRowsOneThread(benchmark::State& state, toolkit::Kernel kernel) {
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto plan = PlanAt(scale);
  std::vector<uint8_t> rgb(3 * FinePlasmaWidth(scale));
  for (auto _ : state) {
    for (int32_t y = 0; y < FinePlasmaHeight(scale); ++y) {
      FinePlasmaRow(*plan, y, rgb.data(), kernel);
      benchmark::DoNotOptimize(rgb.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FinePlasmaWidth(scale) * FinePlasmaHeight(scale));
}
const bool kFinePlasmaRowsOneThreadRegistered = bench_support::ForEveryKernel(
    "FinePlasmaRowsOneThread", FinePlasmaRowsOneThread, [](benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond); });

// The whole fine picture's rows on the workers, read in order as its file would be written.
void FinePlasmaPictureOnAllCores(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto plan = PlanAt(scale);
  for (auto _ : state) {
    uint32_t sum = 0;
    toolkit::RowsInOrder(
        FinePlasmaHeight(scale), 3 * FinePlasmaWidth(scale),
        [&](int32_t y, uint8_t* rgb) { FinePlasmaRow(*plan, y, rgb); },
        [&](int32_t, const uint8_t* rgb) {
          sum += rgb[0];
          return true;
        });
    benchmark::DoNotOptimize(sum);
  }
  state.counters["threads"] = toolkit::ThreadCount();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FinePlasmaWidth(scale) * FinePlasmaHeight(scale));
}
BENCHMARK(FinePlasmaPictureOnAllCores)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void FinePlasmaPlanAtAScale(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  auto plan = PlanAt(scale);
  for (auto _ : state) {
    PrepareFinePlasmaPlan(*plan, scale);
    benchmark::DoNotOptimize(plan->columns[0].pairSum.data());
  }
}
BENCHMARK(FinePlasmaPlanAtAScale)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

// The same rows written as the fine picture's PNG, to memory: beside the rows alone above, what the encoder adds.
void FinePlasmaPictureToPng(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto plan = PlanAt(scale);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    const auto encoder = pc::EncodeRows(pc::PictureFormat::kPng, FinePlasmaWidth(scale), FinePlasmaHeight(scale), {},
                                        [&bytes](const uint8_t*, std::size_t count) {
                                          bytes += count;
                                          return true;
                                        });
    toolkit::RowsInOrder(
        FinePlasmaHeight(scale), 3 * FinePlasmaWidth(scale),
        [&](int32_t y, uint8_t* rgb) { FinePlasmaRow(*plan, y, rgb); },
        [&](int32_t, const uint8_t* rgb) { return encoder->Row(rgb); });
    if (!encoder->Finish()) state.SkipWithError("no PNG");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FinePlasmaWidth(scale) * FinePlasmaHeight(scale));
}
BENCHMARK(FinePlasmaPictureToPng)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
