/*
 * Picks the form of the fast kernels to run, from what the build contains, what the processor
 * supports and one environment setting.
 */
#include "toolkit/fast/kernel.h"

#include <cstdlib>
#include <string_view>

namespace toolkit {

bool HaveAvx2() {
#if PICTUREGEN_AVX2
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
#else
  return false;
#endif
}

Kernel FastestKernel() {
  if (HaveAvx2()) return Kernel::kAvx2;
  return PICTUREGEN_SIMD128 ? Kernel::kSimd128 : Kernel::kPortable;
}

Kernel KernelFor(const char* portableSetting, Kernel fastest) {
  // Only the exact text 1 counts; an empty value or "true" leaves the fastest. Null is ruled out
  // first because a string_view cannot be built from it.
  if (portableSetting != nullptr && std::string_view(portableSetting) == "1") return Kernel::kPortable;
  return fastest;
}

Kernel ChosenKernel() {
  static const Kernel chosen = KernelFor(std::getenv("PICTUREGEN_PORTABLE"), FastestKernel());
  return chosen;
}

std::vector<Kernel> Kernels() {
  // The environment setting plays no part here: with AVX2 the list is portable, then AVX2.
  std::vector<Kernel> kernels{Kernel::kPortable};
  if (FastestKernel() != Kernel::kPortable) kernels.push_back(FastestKernel());
  return kernels;
}

const char* KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::kAvx2:
      return "avx2";
    case Kernel::kSimd128:
      return "simd128";
    default:
      return "portable";
  }
}

}  // namespace toolkit
