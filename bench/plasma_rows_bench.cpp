// plasmagen's row forms against the pixel function (plasma_pixel_bench.cpp), the plan of a bank, and a whole
// picture on ThreadCount() threads (PICTUREGEN_THREADS sets it) as the program computes it ahead of drawing.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/every_kernel.h"
#include "plasmagen/plasma_synthesis.h"
#include "plasmagen/plasma_rows.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/random.h"

namespace {

using namespace plasmagen;

struct PlasmaBank {
  PlasmaBank() {
    toolkit::BuildWaveTables(Program().waveTable);
    toolkit::State().randomSeed = 12345;
    Program().paramBank = {};
    toolkit::NewParams(Program().paramBank);
    toolkit::NewParams(Program().paramBank);  // so the backup entries the octaves read are not zero
    PreparePlasmaPlan(plan);
  }
  PlasmaPlan plan{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPictureWidth * kPictureHeight * 3);
};

PlasmaBank& Bank() {
  static PlasmaBank bank;
  return bank;
}

void PlasmaRowsFullPicture(benchmark::State& state, toolkit::Kernel kernel) {
  PlasmaBank& bank = Bank();
  for (auto _ : state) {
    for (int32_t y = 0; y < kPictureHeight; ++y) PlasmaRow(bank.plan, y, bank.pixels.data() + y * kPictureWidth * 3, kernel);
    benchmark::DoNotOptimize(bank.pixels.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureWidth * kPictureHeight);
}
const bool kPlasmaRowsFullPictureRegistered = bench_support::ForEveryKernel(
    "PlasmaRowsFullPicture", PlasmaRowsFullPicture, [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });

void PlasmaPlanOfABank(benchmark::State& state) {
  PlasmaBank& bank = Bank();
  for (auto _ : state) {
    PreparePlasmaPlan(bank.plan);
    benchmark::DoNotOptimize(bank.plan);
  }
}
BENCHMARK(PlasmaPlanOfABank)->Unit(benchmark::kMicrosecond);

// All 480 rows handed to the workers and read in order, as a picture is drawn.
void PlasmaPictureOnAllCores(benchmark::State& state) {
  PlasmaBank& bank = Bank();
  toolkit::RowsAhead rows;
  for (auto _ : state) {
    rows.Start(kPictureHeight, [&](int y) { PlasmaRow(bank.plan, y, bank.pixels.data() + y * kPictureWidth * 3); });
    for (int y = 0; y < kPictureHeight; ++y) rows.Wait(y);
    rows.Stop();
    benchmark::DoNotOptimize(bank.pixels.data());
  }
  state.counters["threads"] = toolkit::ThreadCount();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureWidth * kPictureHeight);
}
BENCHMARK(PlasmaPictureOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
