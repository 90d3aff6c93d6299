#include "toolkit/fast/kernel.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using toolkit::Kernel;

TEST(KernelChoice, OnlyTheSettingOneAsksForThePortableKernel) {
  struct Case {
    const char* setting;
    bool haveAvx2;
    Kernel kernel;
  };
  const Case cases[] = {
      {nullptr, true, Kernel::kAvx2},  {nullptr, false, Kernel::kPortable}, {"1", true, Kernel::kPortable},
      {"1", false, Kernel::kPortable}, {"0", true, Kernel::kAvx2},          {"", true, Kernel::kAvx2},
      {"11", true, Kernel::kAvx2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::KernelFor(c.setting, c.haveAvx2), c.kernel)
        << (c.setting ? c.setting : "unset") << (c.haveAvx2 ? " with" : " without") << " AVX2";
  }
}

// The suite runs a second time with PICTUREGEN_PORTABLE=1; this is where that run shows it took effect.
TEST(KernelChoice, ThePortableSettingReachesThePrograms) {
  const char* setting = std::getenv("PICTUREGEN_PORTABLE");
  const bool portable = setting != nullptr && std::string(setting) == "1";
  EXPECT_EQ(toolkit::ChosenKernel(), portable || !toolkit::HaveAvx2() ? Kernel::kPortable : Kernel::kAvx2);
  EXPECT_EQ(toolkit::Kernels().front(), Kernel::kPortable);
}

}  // namespace
