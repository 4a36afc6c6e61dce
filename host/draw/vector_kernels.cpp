/*
 * Answers whether the wide and widest kernels may run, joining a processor check made once with
 * switches that can change at any time. Where the kernels are not built, the answer is false
 * whatever the switches say.
 */
#include "vector_kernels.h"

#include <atomic>

namespace host {
namespace {

bool ProcessorRunsAvx2() {
#if WIDE_KERNELS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool ProcessorRunsWidest() {
#if WIDE_KERNELS
    return ProcessorRunsAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni");
#else
    return false;
#endif
}

std::atomic<bool>& Allowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}

std::atomic<bool>& WidestAllowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}

}  // namespace

bool WideKernels() {
    static const bool present = ProcessorRunsAvx2();
    // Relaxed order is enough, as the flag guards no other data.
    return present && Allowed().load(std::memory_order_relaxed);
}

bool WidestKernels() {
    static const bool present = ProcessorRunsWidest();
    // Going through WideKernels() means switching the wide kernels off stops the widest too, while
    // their own switch keeps its setting.
    return present && WideKernels() && WidestAllowed().load(std::memory_order_relaxed);
}

void AllowWideKernels(bool allowed) { Allowed().store(allowed, std::memory_order_relaxed); }

void AllowWidestKernels(bool allowed) { WidestAllowed().store(allowed, std::memory_order_relaxed); }

}  // namespace host
