#pragma once
// Tests that hold a fast form equal to the plain functions run once a kernel: the portable one everywhere, the
// AVX2 one where the processor has it (and are reported skipped where it has not).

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

}  // namespace testing_support

// Instantiates the TEST_P cases of a suite derived from EveryKernel for both kernels, named by kernel.
#define INSTANTIATE_FOR_EVERY_KERNEL(Suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Kernels, Suite,                                                                     \
                           ::testing::Values(toolkit::Kernel::kPortable, toolkit::Kernel::kAvx2),              \
                           [](const ::testing::TestParamInfo<toolkit::Kernel>& info) {                         \
                             return std::string(toolkit::KernelName(info.param));                              \
                           })
