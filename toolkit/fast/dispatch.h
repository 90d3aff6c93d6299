#pragma once
// Picking a kernel's form from the table Highway's HWY_EXPORT makes of a function compiled for every target: by
// the kernel a caller names, rather than by the one target Highway would choose for the whole process, so that
// a test can run every form and a run the one PICTUREGEN_TARGET names. Only for a file's HWY_ONCE part.

#include <bit>
#include <cstddef>
#include <cstdint>

#include <hwy/highway.h>

#include "toolkit/fast/kernel.h"

namespace toolkit {

// The form `table` holds for the kernel's target, one CompiledKernels() lists.
template <typename Function, size_t kCount>
Function FormFor(Function const (&table)[kCount], Kernel kernel) {
  if constexpr (kCount == 1) {
    return table[0];  // a build with a single target
  } else {
    // As HWY_DYNAMIC_DISPATCH indexes it: the first entry chooses, then the targets best first, then the
    // fallback.
    const auto bit = static_cast<uint64_t>(HWY_CHOSEN_TARGET_SHIFT(kernel.target));
    return table[bit != 0 ? std::countr_zero(bit) : HWY_MAX_DYNAMIC_TARGETS + 1];
  }
}

}  // namespace toolkit
