#include "toolkit/fast/kernel.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using toolkit::Kernel;

TEST(KernelChoice, OnlyTheSettingOneAsksForThePortableKernel) {
  struct Case {
    const char* setting;
    Kernel fastest;
    Kernel kernel;
  };
  const Case cases[] = {
      {nullptr, Kernel::kAvx2, Kernel::kAvx2},         {nullptr, Kernel::kPortable, Kernel::kPortable},
      {nullptr, Kernel::kSimd128, Kernel::kSimd128},   {"1", Kernel::kAvx2, Kernel::kPortable},
      {"1", Kernel::kSimd128, Kernel::kPortable},      {"1", Kernel::kPortable, Kernel::kPortable},
      {"0", Kernel::kAvx2, Kernel::kAvx2},             {"", Kernel::kSimd128, Kernel::kSimd128},
      {"11", Kernel::kAvx2, Kernel::kAvx2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::KernelFor(c.setting, c.fastest), c.kernel)
        << (c.setting ? c.setting : "unset") << " where the fastest is " << toolkit::KernelName(c.fastest);
  }
}

// AVX2 where the processor has it, WebAssembly SIMD in a build for it, and never both.
TEST(KernelChoice, TheFastestKernelIsTheOneThisBuildAndProcessorHave) {
  const Kernel fastest = toolkit::FastestKernel();
  if (toolkit::HaveAvx2()) {
    EXPECT_EQ(fastest, Kernel::kAvx2);
  } else {
    EXPECT_EQ(fastest, PICTUREGEN_SIMD128 ? Kernel::kSimd128 : Kernel::kPortable);
  }
  EXPECT_FALSE(PICTUREGEN_AVX2 && PICTUREGEN_SIMD128);
}

// The suite runs a second time with PICTUREGEN_PORTABLE=1; this is where that run shows it took effect.
TEST(KernelChoice, ThePortableSettingReachesThePrograms) {
  const char* setting = std::getenv("PICTUREGEN_PORTABLE");
  const bool portable = setting != nullptr && std::string(setting) == "1";
  EXPECT_EQ(toolkit::ChosenKernel(), portable ? Kernel::kPortable : toolkit::FastestKernel());
  EXPECT_EQ(toolkit::Kernels().front(), Kernel::kPortable);
}

}  // namespace
