// PlasmaPixel over a full 640x480 picture, as the save recomputes it, from a bank drawn by NewParams.

#include <benchmark/benchmark.h>

#include "plasmagen/plasma_synthesis.h"
#include "toolkit/random.h"

namespace {

void PlasmaPixelFullPicture(benchmark::State& state) {
  toolkit::BuildWaveTables(plasmagen::Program().waveTable);
  toolkit::State().randomSeed = 12345;
  plasmagen::Program().paramBank = {};
  toolkit::NewParams(plasmagen::Program().paramBank);
  toolkit::NewParams(plasmagen::Program().paramBank);  // so the backup entries the octaves read are not zero
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        const plasmagen::Rgb pixel = plasmagen::PlasmaPixel(x, y);
        sum += static_cast<uint32_t>(pixel.red + pixel.green + pixel.blue);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(PlasmaPixelFullPicture)->Unit(benchmark::kMillisecond);

}  // namespace
