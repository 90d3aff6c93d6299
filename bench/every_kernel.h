#pragma once
// A benchmark of a fast kernel, registered once for each kernel this processor runs: the portable one and the
// vector one under every target compiled in, named NAME/portable, NAME/avx2, NAME/avx3, ...

#include <string>

#include <benchmark/benchmark.h>

#include "toolkit/fast/kernel.h"

namespace bench_support {

// `shape` sets the arguments and the unit of each, as BENCHMARK's chained calls would.
template <typename Run, typename Shape>
bool ForEveryKernel(const std::string& name, Run run, Shape shape) {
  for (const toolkit::Kernel kernel : toolkit::Kernels()) {
    shape(benchmark::RegisterBenchmark((name + "/" + toolkit::KernelName(kernel)).c_str(),
                                       [run, kernel](benchmark::State& state) { run(state, kernel); }));
  }
  return true;
}

}  // namespace bench_support
