/*
 * Turns the build's and the processor's target bits into an ordered list of kernels and picks one
 * from it, by environment setting or by rank. The compiled list is filtered by what the processor
 * supports, and the fastest kernel is read off by its position, so the order must hold through
 * both steps. The names and the final choice are made on first use and kept in function statics.
 */
#include "toolkit/fast/kernel.h"

#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <string>

#include <hwy/targets.h>

namespace toolkit {

namespace {

// The targets this processor runs: in a build with one target, that one, which needs no look at the processor.
int64_t SupportedTargets() {
#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
  return HWY_TARGETS;
#else
  static const int64_t supported = hwy::SupportedTargets();
  return supported;
#endif
}

}  // namespace

std::vector<Kernel> CompiledKernels() {
  std::vector<Kernel> kernels;
  // Lower bits are the better targets.
  for (int64_t left = HWY_TARGETS & ~(HWY_SCALAR | HWY_EMU128); left != 0; left &= left - 1) {
    // Takes the lowest set bit alone, which the loop step then clears: 0b1010 gives 2, then 8.
    kernels.push_back(Kernel{left & -left});
  }
  return kernels;
}

bool Supported(Kernel kernel) { return kernel.portable() || (SupportedTargets() & kernel.target) != 0; }

std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels{Kernel::kPortable};
  for (const Kernel kernel : CompiledKernels()) {
    if (Supported(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

Kernel FastestKernel() {
  const std::vector<Kernel> kernels = Kernels();
  // Entry 0 is the portable kernel, so entry 1, if present, is the best supported target.
  return kernels.size() > 1 ? kernels[1] : Kernel::kPortable;
}

Kernel KernelFor(const char* portableSetting, const char* targetSetting, Kernel fastest) {
  if (portableSetting != nullptr && std::string_view(portableSetting) == "1") return Kernel::kPortable;
  if (targetSetting != nullptr) {
    const std::optional<Kernel> named = KernelNamed(targetSetting);
    // KernelNamed also finds compiled targets this processor lacks, hence the second test.
    if (named && Supported(*named)) return *named;
  }
  return fastest;
}

Kernel ChosenKernel() {
  static const Kernel chosen =
      KernelFor(std::getenv("PICTUREGEN_PORTABLE"), std::getenv("PICTUREGEN_TARGET"), FastestKernel());
  return chosen;
}

const char* KernelName(Kernel kernel) {
  if (kernel.portable()) return "portable";
  // Highway's names in lower case, by target bit, made once.
  static const std::array<std::string, 64> names = [] {
    std::array<std::string, 64> lower;
    for (int bit = 0; bit < 64; ++bit) {
      lower[bit] = hwy::TargetName(int64_t{1} << bit);
      for (char& c : lower[bit]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
  }();
  // Target 0 would index 64, past the end, so portable returns earlier. The static array keeps the
  // pointer valid.
  return names[std::countr_zero(static_cast<uint64_t>(kernel.target))].c_str();
}

std::optional<Kernel> KernelNamed(std::string_view name) {
  if (name == "portable") return Kernel::kPortable;
  for (const Kernel kernel : CompiledKernels()) {
    if (name == KernelName(kernel)) return kernel;
  }
  return std::nullopt;
}

}  // namespace toolkit
