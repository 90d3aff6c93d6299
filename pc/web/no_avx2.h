#pragma once
// Until the x86-only forms are guarded where they live: in the page's build, no processor has AVX2, so the
// programs always take their portable forms. Included ahead of every source of the program libraries.
#define __builtin_cpu_supports(feature) false
