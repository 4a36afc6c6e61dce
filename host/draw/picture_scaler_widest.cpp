// ScaledPicture's two passes in 512-bit vectors, sixteen target columns at a
// time: the sums ResizeInLanes makes, whole numbers every one, so the pixels
// are the same bit for bit.
//
// Across, the 32 source pixels from a group's first column's first are read
// as bytes (clear pixels 0, with a cover of 0; the others a cover of 1); for
// each channel a byte permute gathers for each of the sixteen columns the four
// source bytes from its first, and one byte dot product weighs them into a
// 32-bit sum. Down, the sums of two source rows are paired in 16-bit halves
// and weighed in one word dot product. The division by the unit is a
// multiplication of single floats by its reciprocal, both rounded up, and
// truncated: every numerator n is a whole number below 256 units and 2^24, so
// exact as a float; the product lies from n / unit up to less than 2^-14 above
// it (two roundings up of at most 2^-23 each, below 256), while a quotient that
// is not whole lies more than 2^-14 below the next whole number when the unit
// is below 2^14; so the product truncated is the exact quotient.
// A row is laid over the panel sixteen pixels at a time, those that cover in
// part blended with what lies below by the same division.
#include <algorithm>
#include <bit>
#include <cmath>

#include "picture_scaler.h"
#include "row_slots.h"
#include "vector_kernels.h"

#if WIDE_KERNELS
#include <immintrin.h>
#endif

// GCC 12 warns of the vectors its own AVX-512 intrinsics start from undefined ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace host {
namespace {

// Target columns a vector takes.
constexpr int kGroup = 16;
// The channels, as their bytes lie in a pixel, and the sums of each kept apart.
constexpr int kBlue = 0, kGreen = 1, kRed = 2, kCover = 3, kChannels = 4;
// The source pixels a group's permutes reach, from its first column's first, as two vectors.
constexpr int kWindow = 32;
// A group's permute indices: for each channel, a byte of the two vectors for each of its columns' four taps.
constexpr int kIndexBytes = kChannels * kGroup * ScaledPicture::kVectorTaps;

#if WIDE_KERNELS
// The unit's reciprocal, rounded up.
float ReciprocalUp(std::uint32_t unit) {
    const float near = 1.0f / static_cast<float>(unit);
    return static_cast<double>(near) * unit >= 1.0 ? near : std::nextafter(near, 1.0f);
}
#endif

}  // namespace

void ScaledPicture::MakeWidestTables() {
    widest_ = false;
#if WIDE_KERNELS
    // The 256-bit kernels' sizes hold for these too (four weights across, bytes; down 16-bit words, for 64
    // rows at most; sums across below 2^15); besides, the unit below 2^14 for the division, and every
    // group's source pixels within one permute's reach.
    if (!wide_ || unit_ >= 0x4000) return;
    const int width = Width();
    const auto columns = static_cast<std::size_t>(width) + kGroup - 1;
    widest_first_.assign(columns, columns_.First(width - 1));
    widest_weights_.assign(columns, 0);
    for (int t = 0; t < width; ++t) {
        widest_first_[static_cast<std::size_t>(t)] = columns_.First(t);
        std::uint32_t packed = 0;
        for (int k = 0; k < columns_.Taps(); ++k) packed |= columns_.Weights(t)[k] << (8 * k);
        widest_weights_[static_cast<std::size_t>(t)] = packed;
    }
    widest_index_.assign(static_cast<std::size_t>(width) * kIndexBytes, 0);
    for (int t = 0; t < width; ++t) {
        const int base = widest_first_[static_cast<std::size_t>(t)];
        if (widest_first_[static_cast<std::size_t>(t + kGroup - 1)] - base + kVectorTaps > kWindow) return;
        std::uint8_t* index = widest_index_.data() + static_cast<std::size_t>(t) * kIndexBytes;
        for (int channel = 0; channel < kChannels; ++channel)
            for (int i = 0; i < kGroup; ++i)
                for (int k = 0; k < kVectorTaps; ++k)
                    index[channel * kGroup * kVectorTaps + i * kVectorTaps + k] =
                        static_cast<std::uint8_t>(4 * (widest_first_[static_cast<std::size_t>(t + i)] - base + k) + channel);
    }
    widest_reciprocal_ = ReciprocalUp(unit_);
    widest_ = true;
#endif
}

#if WIDE_KERNELS

namespace {

// The first n of sixteen lanes, none for n below 1.
inline __mmask16 FirstOf(int n) { return static_cast<__mmask16>(n >= kGroup ? 0xFFFF : n <= 0 ? 0 : (1u << n) - 1); }

// Pixels as the bytes of their sums across: blue, green, red and a cover of 1, or all 0 for a clear one.
WIDEST_KERNEL inline __m512i InBytes(__m512i pixels) {
    const __mmask16 ink = _mm512_cmpneq_epi32_mask(pixels, _mm512_set1_epi32(-1));
    // (pixel AND colour) OR cover, where not clear.
    return _mm512_maskz_ternarylogic_epi32(ink, pixels, _mm512_set1_epi32(0xFFFFFF), _mm512_set1_epi32(0x1000000), 0xEA);
}

// `count` pixels of `value`.
WIDEST_KERNEL inline void FillRow(Rgb* out, Rgb value, int count) {
    const __m512i pixels = _mm512_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i + kGroup <= count; i += kGroup) _mm512_storeu_si512(out + i, pixels);
    _mm512_mask_storeu_epi32(out + i, FirstOf(count - i), pixels);
}

// Sixteen columns' sums down, each channel's: the sums across of the rows taken (`taken` of them, or kTaken
// when not 0), from `at` in each row's first channel and `channel_apart` on for each next one, weighed two
// rows at a time in one word dot product.
template <int kTaken>
WIDEST_KERNEL inline void SumsDown(const std::int32_t* const* rows, const __m512i* weights, int taken, std::ptrdiff_t at, std::ptrdiff_t channel_apart,
                                   __m512i (&sums)[kChannels]) {
    const int count = kTaken > 0 ? kTaken : taken;
    for (int channel = 0; channel < kChannels; ++channel) {
        const std::ptrdiff_t offset = at + channel * channel_apart;
        __m512i sum = _mm512_setzero_si512();
        int k = 0;
        for (; k + 1 < count; k += 2)
            sum = _mm512_dpwssd_epi32(sum, _mm512_or_si512(_mm512_loadu_si512(rows[k] + offset), _mm512_slli_epi32(_mm512_loadu_si512(rows[k + 1] + offset), 16)), weights[k / 2]);
        if (k < count) sum = _mm512_dpwssd_epi32(sum, _mm512_loadu_si512(rows[k] + offset), weights[k / 2]);
        sums[channel] = sum;
    }
}

// Sets the marks of pixels `at` to `at` + 15, by index, from sixteen bits.
inline void MarkSixteen(std::vector<std::uint64_t>& marks, std::size_t at, unsigned bits) {
    const std::size_t word = at / 64;
    const unsigned shift = at % 64;
    marks[word] |= std::uint64_t{bits} << shift;
    if (shift > 64 - kGroup && word + 1 < marks.size()) marks[word + 1] |= std::uint64_t{bits} >> (64 - shift);
}

// Whole numbers, as floats, divided by the unit: times its reciprocal rounded up, the product rounded up, truncated.
WIDEST_KERNEL inline __m512i Divided(__m512 numerators, __m512 reciprocal) {
    return _mm512_cvttps_epi32(_mm512_mul_round_ps(numerators, reciprocal, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
}


// The channel `kShift` bits up of pixels that cover in part, blended with that of the pixels below: their
// sums (half the unit in them) and the rest of the unit times the channel below, divided by the unit.
// All are whole numbers below 2^24, so the float multiply-add is exact.
template <int kShift>
WIDEST_KERNEL inline __m512i Blended(const std::uint32_t* sums, __mmask16 in_part, __m512 rest, __m512i below, __m512 reciprocal) {
    const __m512 below_channel = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(below, kShift), _mm512_set1_epi32(0xFF)));
    const __m512 sum = _mm512_cvtepi32_ps(_mm512_maskz_loadu_epi32(in_part, sums));
    return Divided(_mm512_fmadd_ps(rest, below_channel, sum), reciprocal);
}

// Each lane's sum, half the unit added, divided by the unit.
WIDEST_KERNEL inline __m512i Quotient(__m512i sums, __m512i halves, __m512 reciprocal) {
    return Divided(_mm512_cvtepi32_ps(_mm512_add_epi32(sums, halves)), reciprocal);
}

}  // namespace

// Every group of the row, clear or not: a test of which pixels hold ink costs more than it saves, the box
// of the picture's ink being told.
WIDEST_KERNEL void ScaledPicture::SumAcrossWidest(const Rgb* row, int sx1, int tx0, int groups, std::size_t slot) {
    const __m512i clear = _mm512_set1_epi32(-1);
    std::int32_t* sums = widest_across_.data() + slot * static_cast<std::size_t>(groups) * kGroup * kChannels;
    for (int g = 0; g < groups; ++g) {
        const auto t = static_cast<std::size_t>(tx0 + kGroup * g);
        const int base = widest_first_[t];
        // The pixels past the row's last source pixel read as clear: none of the group's weights falls on them.
        const __m512i low = InBytes(_mm512_mask_loadu_epi32(clear, FirstOf(sx1 - base), row + base));
        const __m512i high = InBytes(_mm512_mask_loadu_epi32(clear, FirstOf(sx1 - base - kGroup), row + base + kGroup));
        const __m512i weights = _mm512_loadu_si512(widest_weights_.data() + t);
        const std::uint8_t* index = widest_index_.data() + t * kIndexBytes;
        for (int channel = 0; channel < kChannels; ++channel) {
            const __m512i taps = _mm512_permutex2var_epi8(low, _mm512_loadu_si512(index + channel * kGroup * kVectorTaps), high);
            _mm512_storeu_si512(sums + (static_cast<std::ptrdiff_t>(channel) * groups + g) * kGroup, _mm512_dpbusd_epi32(_mm512_setzero_si512(), taps, weights));
        }
    }
}

WIDEST_KERNEL void ScaledPicture::ResizeWidest(const Canvas& source, PixelBox inked_box, int row_first, int row_end) {
    const int tx0 = inked_box.left, tx1 = inked_box.right, ty0 = inked_box.top, ty1 = inked_box.bottom;
    const int sx1 = columns_.SourcesOf(tx0, tx1).second;
    const int columns = tx1 - tx0, groups = (columns + kGroup - 1) / kGroup;
    const int row_taps = rows_.Taps();
    const auto slot_length = static_cast<std::size_t>(groups) * kGroup * kChannels;
    widest_across_.resize(static_cast<std::size_t>(row_taps) * slot_length);

    const std::uint32_t half = unit_ / 2;
    const __m512i halves = _mm512_set1_epi32(static_cast<int>(half)), unit = _mm512_set1_epi32(static_cast<int>(unit_));
    const __m512 reciprocal = _mm512_set1_ps(widest_reciprocal_);
    const __m512i clear = _mm512_set1_epi32(static_cast<int>(kClear)), partial = _mm512_set1_epi32(static_cast<int>(kPartialPixel));
    // Whole rows of the picture are one run of pixels to unmark.
    const bool whole_rows = row_first == 0 && row_end == Width();
    if (whole_rows) Unmark(Index(0, ty0), Index(0, ty1));
    const std::int32_t* taking[kVectorRowTaps];
    __m512i weights_taking[kVectorRowTaps / 2 + 1];
    RowSlots slots(row_taps, rows_.First(ty0));
    for (int ty = ty0; ty < ty1; ++ty) {
        const RowSlots::Rows summing = slots.TakeFrom(rows_.First(ty));
        std::size_t slot = summing.slot;
        for (int sy = summing.first; sy < summing.end; ++sy, slot = slots.Next(slot)) SumAcrossWidest(source.Row(sy), sx1, tx0, groups, slot);
        if (!whole_rows) Unmark(Index(row_first, ty), Index(row_end, ty));
        Rgb* out = colour_.data() + Index(tx0, ty);
        FillRow(colour_.data() + Index(row_first, ty), kClear, tx0 - row_first);
        FillRow(out + columns, kClear, row_end - tx1);

        // The rows that weigh anything, their weights two by two in the halves of 32-bit lanes.
        int taken = 0;
        const std::uint32_t* weights = rows_.Weights(ty);
        std::size_t at = slots.FirstSlot();
        for (int k = 0; k < row_taps; ++k, at = slots.Next(at)) {
            if (weights[k] == 0) continue;
            taking[taken] = widest_across_.data() + at * slot_length;
            const auto weight = static_cast<int>(weights[k]);
            weights_taking[taken / 2] = taken % 2 == 0 ? _mm512_set1_epi32(weight) : _mm512_or_si512(weights_taking[taken / 2], _mm512_set1_epi32(weight << 16));
            ++taken;
        }
        for (int g = 0; g < groups; ++g) {
            // Unrolled for the few rows a target row mostly takes, so that the four channels' sums stay in registers.
            __m512i sums[kChannels];
            const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(g) * kGroup, channel_apart = static_cast<std::ptrdiff_t>(groups) * kGroup;
            switch (taken) {
                case 1: SumsDown<1>(taking, weights_taking, taken, column, channel_apart, sums); break;
                case 2: SumsDown<2>(taking, weights_taking, taken, column, channel_apart, sums); break;
                case 3: SumsDown<3>(taking, weights_taking, taken, column, channel_apart, sums); break;
                default: SumsDown<0>(taking, weights_taking, taken, column, channel_apart, sums); break;
            }
            const __m512i colours = _mm512_ternarylogic_epi32(Quotient(sums[kBlue], halves, reciprocal), _mm512_slli_epi32(Quotient(sums[kGreen], halves, reciprocal), 8),
                                                              _mm512_slli_epi32(Quotient(sums[kRed], halves, reciprocal), 16), 0xFE);
            const __mmask16 whole = _mm512_cmpeq_epi32_mask(sums[kCover], unit), none = _mm512_testn_epi32_mask(sums[kCover], sums[kCover]);
            const __m512i shown = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(partial, whole, colours), none, clear);
            const int here = std::min(kGroup, columns - kGroup * g);
            const auto lanes = static_cast<__mmask16>((1u << here) - 1);
            _mm512_mask_storeu_epi32(out + kGroup * g, lanes, shown);
            // The pixels that cover in part keep their sums, to blend with what lies below.
            const auto in_part = static_cast<__mmask16>(~(whole | none) & lanes);
            if (in_part == 0) continue;
            const std::size_t pixel = Index(tx0 + kGroup * g, ty);
            _mm512_mask_storeu_epi32(partial_.red.data() + pixel, in_part, _mm512_add_epi32(sums[kRed], halves));
            _mm512_mask_storeu_epi32(partial_.green.data() + pixel, in_part, _mm512_add_epi32(sums[kGreen], halves));
            _mm512_mask_storeu_epi32(partial_.blue.data() + pixel, in_part, _mm512_add_epi32(sums[kBlue], halves));
            _mm512_mask_storeu_epi32(partial_.rest.data() + pixel, in_part, _mm512_sub_epi32(unit, sums[kCover]));
            MarkSixteen(partial_marks_, pixel, in_part);
        }
    }
}

WIDEST_KERNEL void ScaledPicture::LayRowWidest(const Rgb* below, Rgb* out, int y, int first, int end) const {
    const __m512 reciprocal = _mm512_set1_ps(widest_reciprocal_);
    const __m512i colour_bits = _mm512_set1_epi32(0xFFFFFF), partial = _mm512_set1_epi32(static_cast<int>(kPartialPixel));
    for (int x = first; x < end; x += kGroup) {
        const std::size_t at = Index(x, y);
        const __mmask16 lanes = FirstOf(end - x);
        const auto i = static_cast<std::ptrdiff_t>(x - first);
        const __m512i colours = _mm512_maskz_loadu_epi32(lanes, colour_.data() + at), under = _mm512_maskz_loadu_epi32(lanes, below + i);
        // A pixel that covers all replaces what lies below; a mark (clear, or in part) keeps it.
        __m512i shown = _mm512_mask_mov_epi32(colours, _mm512_cmpgt_epu32_mask(colours, colour_bits), under);
        // Its own mark tells a pixel that covers in part, where the bits kept for the plain code take shifts across words.
        const __mmask16 in_part = _mm512_mask_cmpeq_epi32_mask(lanes, colours, partial);
        if (in_part != 0) {
            const __m512 rest = _mm512_cvtepi32_ps(_mm512_maskz_loadu_epi32(in_part, partial_.rest.data() + at));
            const __m512i mixed = _mm512_ternarylogic_epi32(Blended<0>(partial_.blue.data() + at, in_part, rest, under, reciprocal),
                                                            _mm512_slli_epi32(Blended<8>(partial_.green.data() + at, in_part, rest, under, reciprocal), 8),
                                                            _mm512_slli_epi32(Blended<16>(partial_.red.data() + at, in_part, rest, under, reciprocal), 16), 0xFE);
            shown = _mm512_mask_mov_epi32(shown, in_part, mixed);
        }
        _mm512_mask_storeu_epi32(out + i, lanes, shown);
    }
}

#else

void ScaledPicture::LayRowWidest(const Rgb*, Rgb*, int, int, int) const {}
void ScaledPicture::SumAcrossWidest(const Rgb*, int, int, int, std::size_t) {}
void ScaledPicture::ResizeWidest(const Canvas&, PixelBox, int, int) {}

#endif

}  // namespace host
