#pragma once
// The two forms of every fast kernel: the portable one, which every processor runs, and the AVX2 one, built only
// for x86 processors and run only where the processor has AVX2. Both give the same bytes; a program asks
// ChosenKernel() which one to run.

#include <vector>

// 1 where the AVX2 forms are built. Every x86-only file is compiled only under it, so that a build for another
// processor, or for WebAssembly, has the portable forms alone.
#if defined(__x86_64__) || defined(__i386__)
#define PICTUREGEN_AVX2 1
#else
#define PICTUREGEN_AVX2 0
#endif

namespace toolkit {

enum class Kernel { kPortable, kAvx2 };

// Whether this processor runs the AVX2 forms; always false where they are not built.
bool HaveAvx2();

// The kernel for a value of PICTUREGEN_PORTABLE (null when it is not set): the portable one for "1", so that
// the fallback other processors run can be run here too; otherwise the AVX2 one where the processor has it.
Kernel KernelFor(const char* portableSetting, bool haveAvx2);

// KernelFor(PICTUREGEN_PORTABLE, HaveAvx2()), decided once for the process.
Kernel ChosenKernel();

// Every kernel this processor runs, the portable one first: the forms that tests hold equal.
std::vector<Kernel> Kernels();

const char* KernelName(Kernel kernel);

}  // namespace toolkit
