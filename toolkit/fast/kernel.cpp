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

Kernel KernelFor(const char* portableSetting, bool haveAvx2) {
  if (portableSetting != nullptr && std::string_view(portableSetting) == "1") return Kernel::kPortable;
  return haveAvx2 ? Kernel::kAvx2 : Kernel::kPortable;
}

Kernel ChosenKernel() {
  static const Kernel chosen = KernelFor(std::getenv("PICTUREGEN_PORTABLE"), HaveAvx2());
  return chosen;
}

std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels{Kernel::kPortable};
  if (HaveAvx2()) kernels.push_back(Kernel::kAvx2);
  return kernels;
}

const char* KernelName(Kernel kernel) { return kernel == Kernel::kAvx2 ? "avx2" : "portable"; }

}  // namespace toolkit
