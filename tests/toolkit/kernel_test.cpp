#include "toolkit/fast/kernel.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <hwy/detect_targets.h>

namespace {

using toolkit::Kernel;

// The build compiles every form for one of these targets at least, whichever processor it is for.
Kernel SomeCompiled() { return toolkit::CompiledKernels().back(); }

TEST(KernelChoice, PortableWinsThenTheNamedTargetThenTheFastest) {
  const Kernel fastest = toolkit::FastestKernel(), compiled = SomeCompiled();
  const std::string name = toolkit::KernelName(compiled);
  struct Case {
    const char* portable;
    const char* target;
    Kernel kernel;
  };
  const Case cases[] = {
      {nullptr, nullptr, fastest},         {"1", nullptr, Kernel::kPortable},      {"1", name.c_str(), Kernel::kPortable},
      {"0", nullptr, fastest},             {"", nullptr, fastest},                 {"11", nullptr, fastest},
      {nullptr, "portable", Kernel::kPortable}, {"0", name.c_str(), compiled},     {nullptr, "no such", fastest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::KernelFor(c.portable, c.target, fastest), c.kernel)
        << (c.portable ? c.portable : "unset") << ", " << (c.target ? c.target : "unset");
  }
}

// Highway's own names in lower case, each naming back the kernel it came from.
TEST(KernelChoice, EveryCompiledKernelIsNamedAsHighwayNamesItsTarget) {
  for (const Kernel kernel : toolkit::CompiledKernels()) {
    const std::string name = toolkit::KernelName(kernel);
    EXPECT_EQ(toolkit::KernelNamed(name), kernel) << name;
    for (const char c : name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << name;
  }
  EXPECT_EQ(toolkit::KernelNamed("portable"), Kernel::kPortable);
  EXPECT_EQ(toolkit::KernelNamed("AVX2"), std::nullopt);
  EXPECT_EQ(toolkit::KernelNamed("scalar"), std::nullopt);
#if HWY_ARCH_X86_64
  EXPECT_EQ(toolkit::KernelName(Kernel{HWY_AVX3_DL}), std::string("avx3_dl"));
  EXPECT_EQ(toolkit::KernelNamed("sse4"), Kernel{HWY_SSE4});
#endif
}

// The fastest is the first vector kernel this processor runs, best first, and the portable one leads the list.
TEST(KernelChoice, TheFastestKernelIsTheBestThisBuildAndProcessorHave) {
  const std::vector<Kernel> kernels = toolkit::Kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front(), Kernel::kPortable);
  EXPECT_EQ(toolkit::FastestKernel(), kernels.size() > 1 ? kernels[1] : Kernel::kPortable);
  for (const Kernel kernel : kernels) EXPECT_TRUE(toolkit::Supported(kernel)) << toolkit::KernelName(kernel);
  for (size_t i = 2; i < kernels.size(); ++i) EXPECT_LT(kernels[i - 1].target, kernels[i].target);
}

// The suite runs a second time with PICTUREGEN_PORTABLE=1, and the reference runs under each target: this is
// where those runs show the settings took effect.
TEST(KernelChoice, TheSettingsReachThePrograms) {
  const char* portable = std::getenv("PICTUREGEN_PORTABLE");
  const char* target = std::getenv("PICTUREGEN_TARGET");
  EXPECT_EQ(toolkit::ChosenKernel(), toolkit::KernelFor(portable, target, toolkit::FastestKernel()));
  if (portable != nullptr && std::string(portable) == "1") {
    EXPECT_EQ(toolkit::ChosenKernel(), Kernel::kPortable);
  }
}

}  // namespace
