#pragma once
// Tests that hold a fast form equal to the plain functions run once a kernel built: the portable one everywhere,
// the AVX2 one in a build for x86 where the processor has it (reported skipped where it has not), the
// WebAssembly SIMD one in a build for that.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "toolkit/fast/kernel.h"

namespace toolkit {
inline void PrintTo(Kernel kernel, std::ostream* out) { *out << KernelName(kernel); }
}  // namespace toolkit

namespace testing_support {

class EveryKernel : public ::testing::TestWithParam<toolkit::Kernel> {
 protected:
  void SetUp() override {
    if (GetParam() == toolkit::Kernel::kAvx2 && !toolkit::HaveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  }
  toolkit::Kernel kernel() const { return GetParam(); }
};

// The kernels this build has, whether or not this processor runs them.
inline auto BuiltKernels() {
  return ::testing::Values(toolkit::Kernel::kPortable
#if PICTUREGEN_AVX2
                           , toolkit::Kernel::kAvx2
#endif
#if PICTUREGEN_SIMD128
                           , toolkit::Kernel::kSimd128
#endif
  );
}

}  // namespace testing_support

// Instantiates the TEST_P cases of a suite derived from EveryKernel for every kernel built, named by kernel.
#define INSTANTIATE_FOR_EVERY_KERNEL(Suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Kernels, Suite,                                                                     \
                           testing_support::BuiltKernels(),                                                    \
                           [](const ::testing::TestParamInfo<toolkit::Kernel>& info) {                         \
                             return std::string(toolkit::KernelName(info.param));                              \
                           })
