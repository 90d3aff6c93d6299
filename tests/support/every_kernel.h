#pragma once
// Tests that hold a fast form equal to the plain functions run once a kernel built: the portable one, and the
// vector one under every target this build compiled, each reported skipped where this processor has not got it.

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
    if (!toolkit::Supported(GetParam())) {
      GTEST_SKIP() << "this processor does not run " << toolkit::KernelName(GetParam());
    }
  }
  toolkit::Kernel kernel() const { return GetParam(); }
};

// The kernels this build has, whether or not this processor runs them.
inline std::vector<toolkit::Kernel> BuiltKernels() {
  std::vector<toolkit::Kernel> kernels{toolkit::Kernel::kPortable};
  for (const toolkit::Kernel kernel : toolkit::CompiledKernels()) kernels.push_back(kernel);
  return kernels;
}

}  // namespace testing_support

// Instantiates the TEST_P cases of a suite derived from EveryKernel for every kernel built, named by kernel.
#define INSTANTIATE_FOR_EVERY_KERNEL(Suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Kernels, Suite,                                                                     \
                           ::testing::ValuesIn(testing_support::BuiltKernels()),                               \
                           [](const ::testing::TestParamInfo<toolkit::Kernel>& info) {                         \
                             return std::string(toolkit::KernelName(info.param));                              \
                           })
