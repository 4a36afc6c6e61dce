// Whether the drawing code's wide kernels run: those written for 256-bit
// vectors (AVX2), taken where the processor has them. Every one of them gives
// what the plain code gives, bit for bit; the switch lets a test hold the two
// side by side.
#pragma once

// Built where the compiler can write AVX2 code in functions of their own and
// the processor is asked at run time: 64-bit x86 with GCC or Clang.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_KERNELS 1
#define WIDE_KERNEL __attribute__((target("avx2")))
#else
#define WIDE_KERNELS 0
#endif

namespace host {

// True where the processor runs AVX2 and the wide kernels are not switched off.
bool WideKernels();
// Switches the wide kernels off (false) or back on where the processor has them (true).
void AllowWideKernels(bool allowed);

}  // namespace host
