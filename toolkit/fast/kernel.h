#pragma once
// The forms of every fast kernel: the portable one, which every processor runs; the AVX2 one, built only for
// x86 processors and run only where the processor has AVX2; and the WebAssembly SIMD one, built only for the
// page. All give the same bytes; a program asks ChosenKernel() which one to run.

#include <vector>

// 1 where the AVX2 forms are built. Every x86-only file is compiled only under it, so that a build for another
// processor, or for WebAssembly, has the portable forms alone.
#if defined(__x86_64__) || defined(__i386__)
#define PICTUREGEN_AVX2 1
#else
#define PICTUREGEN_AVX2 0
#endif

// 1 where the WebAssembly SIMD forms are built: a module compiled with 128-bit SIMD (-msimd128). A module either
// has those instructions or not, so there they are always run; the browsers that load it all have them.
#if defined(__wasm_simd128__)
#define PICTUREGEN_SIMD128 1
#else
#define PICTUREGEN_SIMD128 0
#endif

namespace toolkit {

enum class Kernel { kPortable, kAvx2, kSimd128 };

// Whether this processor runs the AVX2 forms; always false where they are not built.
bool HaveAvx2();

// The fastest kernel this processor runs: AVX2 where it has it, WebAssembly SIMD where that is built, else the
// portable one.
Kernel FastestKernel();

// The kernel for a value of PICTUREGEN_PORTABLE (null when it is not set): the portable one for "1", so that
// the fallback other processors run can be run here too; otherwise the fastest one.
Kernel KernelFor(const char* portableSetting, Kernel fastest);

// KernelFor(PICTUREGEN_PORTABLE, FastestKernel()), decided once for the process.
Kernel ChosenKernel();

// Every kernel this processor runs, the portable one first: the forms that tests hold equal.
std::vector<Kernel> Kernels();

const char* KernelName(Kernel kernel);

}  // namespace toolkit
