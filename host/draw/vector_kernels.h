// Whether the drawing code's wide kernels run: those written for 256-bit
// vectors (AVX2), and the widest, for 512-bit ones (AVX-512 with its byte
// permutes and dot products), each taken where the processor has it. Every one
// of them gives what the plain code gives, bit for bit; the switches let a
// test hold them side by side.
#pragma once

// Built where the compiler can write AVX2 and AVX-512 code in functions of
// their own and the processor is asked at run time: 64-bit x86 with GCC or Clang.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_KERNELS 1
#define WIDE_KERNEL __attribute__((target("avx2")))
#define WIDEST_KERNEL __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni")))
#else
#define WIDE_KERNELS 0
#endif

namespace host {

// True where the processor runs AVX2 and the wide kernels are not switched off.
bool WideKernels();
// True where, besides, it runs the AVX-512 the widest kernels use and they are not switched off.
bool WidestKernels();
// Switches every wide kernel off (false) or back on where the processor has them (true).
void AllowWideKernels(bool allowed);
// Switches only the widest off (false), leaving the 256-bit ones, or back on (true).
void AllowWidestKernels(bool allowed);

}  // namespace host
