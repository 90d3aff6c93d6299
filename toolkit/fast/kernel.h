#pragma once
// The forms of every fast kernel: the portable one, which every processor runs, and the vector one, written once
// over Highway and compiled for each of its targets this build has (on x86-64 SSSE3, SSE4, AVX2 and the AVX-512
// ones; on aarch64 NEON and SVE; in the page WebAssembly SIMD alone). A Kernel names one of them; all give the
// same bytes, and a program asks ChosenKernel() which one to run.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace toolkit {

// A kernel: the portable form (target 0), or the Highway form compiled for `target`, one of Highway's HWY_*
// target bits.
struct Kernel {
  int64_t target = 0;
  static const Kernel kPortable;
  bool operator==(const Kernel&) const = default;
  bool portable() const { return target == 0; }
};
inline constexpr Kernel Kernel::kPortable{};

// Every Highway target this build compiled the vector forms for, best first. The one-lane fallback Highway
// always compiles is left out: there the portable form is the faster.
std::vector<Kernel> CompiledKernels();

// Whether this processor runs the kernel.
bool Supported(Kernel kernel);

// The portable kernel, then every compiled one this processor runs: the forms that tests hold equal.
std::vector<Kernel> Kernels();

// The best compiled kernel this processor runs, else the portable one.
Kernel FastestKernel();

// The kernel for the values of PICTUREGEN_PORTABLE and PICTUREGEN_TARGET (null where not set): the portable one
// for PICTUREGEN_PORTABLE=1, the named one for a target, else the fastest. An unknown or unsupported target's
// name is refused at the start of a run (shell/environment), so here it falls back to the fastest.
Kernel KernelFor(const char* portableSetting, const char* targetSetting, Kernel fastest);

// KernelFor(PICTUREGEN_PORTABLE, PICTUREGEN_TARGET, FastestKernel()), decided once for the process.
Kernel ChosenKernel();

// "portable", or the target's name as Highway spells it, in lower case ("avx2", "avx3_dl", "neon", "wasm").
const char* KernelName(Kernel kernel);

// The compiled kernel of that name, "portable" among them.
std::optional<Kernel> KernelNamed(std::string_view name);

}  // namespace toolkit
