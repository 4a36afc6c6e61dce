// Rows of pixels copied and laid over in 256-bit vectors, for the wide
// kernels' own functions to build on (vector_kernels.h): inline, so that a
// row of a few short spans costs no call per span. A span's last pixels are
// done with the span's last eight again, or with masked lanes when it is
// shorter than eight.
#pragma once

#include <cstdint>

#include "canvas.h"
#include "vector_kernels.h"

#if WIDE_KERNELS
#include <immintrin.h>

namespace host::wide {

// The first n of eight 32-bit lanes set, for n from 0 to 8.
WIDE_KERNEL inline __m256i FirstLanes(int n) {
    alignas(64) static constexpr std::int32_t kLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLanes + 8 - n));
}

WIDE_KERNEL inline __m256i Load(const Rgb* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
WIDE_KERNEL inline void Store(Rgb* at, __m256i pixels) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels); }
WIDE_KERNEL inline __m256i MaskedLoad(const Rgb* at, __m256i lanes) { return _mm256_maskload_epi32(reinterpret_cast<const int*>(at), lanes); }
WIDE_KERNEL inline void MaskedStore(Rgb* at, __m256i lanes, __m256i pixels) { _mm256_maskstore_epi32(reinterpret_cast<int*>(at), lanes, pixels); }

// Eight pixels: each of `picture` that is not clear, else the one of `below`.
WIDE_KERNEL inline __m256i Unclear(__m256i picture, __m256i below) {
    return _mm256_blendv_epi8(picture, below, _mm256_cmpeq_epi32(picture, _mm256_set1_epi32(-1)));
}

// `count` pixels of `value`.
WIDE_KERNEL inline void FillPixels(Rgb* out, Rgb value, int count) {
    const __m256i pixels = _mm256_set1_epi32(static_cast<int>(value));
    if (count < 8) return MaskedStore(out, FirstLanes(count), pixels);
    for (int i = 0; i + 8 < count; i += 8) Store(out + i, pixels);
    Store(out + count - 8, pixels);
}

// `count` pixels from `from` to `out`; the two do not overlap.
WIDE_KERNEL inline void CopyPixels(Rgb* out, const Rgb* from, int count) {
    if (count < 8) {
        const __m256i lanes = FirstLanes(count);
        MaskedStore(out, lanes, MaskedLoad(from, lanes));
        return;
    }
    for (int i = 0; i + 8 < count; i += 8) Store(out + i, Load(from + i));
    Store(out + count - 8, Load(from + count - 8));
}

// `count` pixels of a row: each of `picture` that is not clear, else the one of `below`, into `out`; `below`
// and `out` may be the same (a pixel done twice comes out the same), `picture` and `out` do not overlap.
WIDE_KERNEL inline void UnclearOver(const Rgb* picture, const Rgb* below, Rgb* out, int count) {
    if (count < 8) {
        const __m256i lanes = FirstLanes(count);
        MaskedStore(out, lanes, Unclear(MaskedLoad(picture, lanes), MaskedLoad(below, lanes)));
        return;
    }
    for (int i = 0; i + 8 < count; i += 8) Store(out + i, Unclear(Load(picture + i), Load(below + i)));
    Store(out + count - 8, Unclear(Load(picture + count - 8), Load(below + count - 8)));
}

}  // namespace host::wide

#endif
