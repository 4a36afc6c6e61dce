// ScaledPicture's two passes in 256-bit vectors: the sums ResizeInLanes makes,
// whole numbers every one, so the pixels are the same bit for bit.
//
// Across, a target column takes the bytes of four source pixels from its
// first, paired channel by channel (blue of pixels 0 and 1, ..., then of 2
// and 3), and multiplies them by its weights in one byte-pair multiply-add
// (the weights fit a signed byte and two of them add up to at most the unit,
// so no sum passes 16 bits). Down, the 16-bit sums of two source rows are
// interleaved and weighed in one word-pair multiply-add into 32 bits. The
// division by the unit is ResizeInLanes's multiplication by its reciprocal.
#include <algorithm>
#include <bit>

#include "picture_scaler.h"
#include "row_slots.h"
#include "vector_kernels.h"
#include "wide_rows.h"

#if WIDE_KERNELS
#include <immintrin.h>
#endif

namespace host {
namespace {

// The bytes of the weights kept for each target column.
constexpr int kWideWeightBytes = 16;

}  // namespace

void ScaledPicture::MakeWideTables() {
    wide_ = false;
#if WIDE_KERNELS
    // Weights across are signed bytes, four to a target column; weights down signed 16-bit words; the
    // reciprocal a 32-bit factor of the 32 x 32-bit multiply.
    const bool fits = Width() > 0 && Height() > 0 && columns_.Taps() <= kVectorTaps && columns_.Unit() <= 127 && rows_.Taps() <= kVectorRowTaps &&
                      rows_.Unit() <= 0x7FFF && !divide_plainly_ && reciprocal_ <= 0xFFFFFFFFu;
    if (!fits) return;
    const auto columns = static_cast<std::size_t>(Width()) + 3;
    wide_first_.assign(columns, columns_.First(Width() - 1));
    wide_weights_.assign(columns * kWideWeightBytes, 0);
    for (int t = 0; t < Width(); ++t) {
        wide_first_[static_cast<std::size_t>(t)] = columns_.First(t);
        std::uint32_t w[kVectorTaps] = {};
        for (int k = 0; k < columns_.Taps(); ++k) w[k] = columns_.Weights(t)[k];
        std::int8_t* bytes = wide_weights_.data() + static_cast<std::size_t>(t) * kWideWeightBytes;
        for (int channel = 0; channel < 4; ++channel) {
            bytes[2 * channel] = static_cast<std::int8_t>(w[0]), bytes[2 * channel + 1] = static_cast<std::int8_t>(w[1]);
            bytes[8 + 2 * channel] = static_cast<std::int8_t>(w[2]), bytes[8 + 2 * channel + 1] = static_cast<std::int8_t>(w[3]);
        }
    }
    wide_targets_.resize(static_cast<std::size_t>(SourceWidth()));
    for (int sx = 0; sx < SourceWidth(); ++sx) wide_targets_[static_cast<std::size_t>(sx)] = columns_.TargetsOf(sx, sx + 1);
    // Room for a target column's four source pixels from its first, the last ones too, and for a row's
    // last eight written whole. A column reads only the pixels of its own weights and those past them
    // (weighing nothing) that an earlier row left here.
    wide_row_.assign(static_cast<std::size_t>(SourceWidth()) + 8, 0);
    wide_ = true;
#endif
}

#if WIDE_KERNELS

namespace {

// Four target columns' 32-bit values, kept in the first lane of each 128-bit half of two vectors (columns 0 and 2
// in `even`, 1 and 3 in `odd`), as one 128-bit vector of the four in order.
WIDE_KERNEL inline __m128i InOrder(__m256i even, __m256i odd) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_unpacklo_epi32(even, odd), _MM_SHUFFLE(3, 1, 2, 0)));
}

// Blue, green, red and cover of pixels 0 and 1 side by side, then of pixels 2 and 3, in each 128-bit half.
WIDE_KERNEL inline __m256i PixelPairs() {
    return _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
}

// The sums across of target columns t and t + 1, four 16-bit sums each, in the first 64 bits of each 128-bit half.
WIDE_KERNEL inline __m256i TwoColumns(const std::uint32_t* bytes, const int* first, const std::int8_t* weights, int t, __m256i pairs) {
    const auto taps = [&](int column) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + first[column])); };
    const auto weight = [&](int column) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + column * kWideWeightBytes)); };
    const __m256i both = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(taps(t)), taps(t + 1), 1), pairs);
    const __m256i products = _mm256_maddubs_epi16(both, _mm256_inserti128_si256(_mm256_castsi128_si256(weight(t)), weight(t + 1), 1));
    return _mm256_add_epi16(products, _mm256_srli_si256(products, 8));
}

// Each 128-bit half's blue, green and red sums (half the unit in them) divided by the unit, as a colour in its first 32 bits.
WIDE_KERNEL inline __m256i Colours(__m256i with_half, __m256i reciprocal, __m128i shift) {
    const __m256i blue_red = _mm256_srl_epi64(_mm256_mul_epu32(with_half, reciprocal), shift);
    const __m256i green = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(with_half, 32), reciprocal), shift);
    return _mm256_or_si256(_mm256_or_si256(blue_red, _mm256_slli_epi64(green, 8)), _mm256_slli_epi64(_mm256_srli_si256(blue_red, 8), 16));
}

// Four target columns from group g on, down: the 16-bit sums across of the rows taken, weighed two rows at a
// time (the last with nothing, when there are an odd number) into 32 bits, as InOrder keeps them.
WIDE_KERNEL inline void SumDown(const std::int16_t* const* rows, const std::uint32_t* weights, int count, int g, __m256i& even, __m256i& odd) {
    even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
    for (int k = 0; k < count; k += 2) {
        const bool pair = k + 1 < count;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + g * 16));
        const __m256i b = pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + g * 16)) : _mm256_setzero_si256();
        const __m256i w = _mm256_set1_epi32(static_cast<int>(weights[k] | (pair ? weights[k + 1] << 16 : 0)));
        even = _mm256_add_epi32(even, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
        odd = _mm256_add_epi32(odd, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
    }
}

// The pixels of `lanes` from `at`, the rest read as clear.
WIDE_KERNEL inline __m256i LastPixels(const Rgb* at, __m256i lanes) {
    return _mm256_or_si256(wide::MaskedLoad(at, lanes), _mm256_xor_si256(lanes, _mm256_set1_epi32(-1)));
}

}  // namespace

WIDE_KERNEL void ScaledPicture::SumAcrossWide(const Rgb* row, int sx0, int sx1, int tx0, int groups, std::size_t slot) {
    // The row as bytes: a clear pixel adds nothing, any other its colour and a cover of one.
    std::uint32_t* bytes = wide_row_.data();
    const int count = sx1 - sx0;
    const __m256i clear = _mm256_set1_epi32(-1), colour = _mm256_set1_epi32(0xFFFFFF), cover = _mm256_set1_epi32(0x1000000);
    // A row is all clear when the AND of its pixels is: such a row adds nothing, and is not read again. The
    // last few pixels of a row are read in masked lanes, the others as clear.
    const int tail = count - count % 8;
    const __m256i tail_lanes = wide::FirstLanes(count % 8);
    const Rgb* pixels = row + sx0;
    const __m256i last = tail < count ? LastPixels(pixels + tail, tail_lanes) : clear;
    __m256i all = last;
    for (int x = 0; x < tail; x += 8) all = _mm256_and_si256(all, wide::Load(pixels + x));
    if (_mm256_testc_si256(all, clear)) {
        wide_inked_[slot] = {0, 0};
        return;
    }
    // The first and last pixel that is not clear bound the target columns the row adds to.
    int first_inked = -1, last_inked = -1;
    for (int x = 0; x < count; x += 8) {
        const __m256i eight = x < tail ? wide::Load(pixels + x) : last;
        const __m256i is_clear = _mm256_cmpeq_epi32(eight, clear);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + sx0 + x), _mm256_andnot_si256(is_clear, _mm256_or_si256(_mm256_and_si256(eight, colour), cover)));
        const auto ink = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(is_clear))) & 0xFFu;
        if (ink == 0) continue;
        if (first_inked < 0) first_inked = x + std::countr_zero(ink);
        last_inked = x + 31 - std::countl_zero(ink);
    }
    const int ta = wide_targets_[static_cast<std::size_t>(sx0 + first_inked)].first, tb = wide_targets_[static_cast<std::size_t>(sx0 + last_inked)].second;
    const int first_group = std::max(ta - tx0, 0) / 4, end_group = std::min((tb - tx0 + 3) / 4, groups);
    wide_inked_[slot] = {first_group, end_group};

    const __m256i pairs = PixelPairs();
    std::int16_t* sums = wide_across_.data() + slot * static_cast<std::size_t>(groups) * 16;
    // Those outside add nothing: the rows' sums are read down over the columns any of them adds to.
    for (int g = 0; g < first_group; ++g) _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + g * 16), _mm256_setzero_si256());
    for (int g = end_group; g < groups; ++g) _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + g * 16), _mm256_setzero_si256());
    for (int g = first_group; g < end_group; ++g) {
        const int t = tx0 + 4 * g;
        const __m256i first = TwoColumns(bytes, wide_first_.data(), wide_weights_.data(), t, pairs);
        const __m256i second = TwoColumns(bytes, wide_first_.data(), wide_weights_.data(), t + 2, pairs);
        const __m256i four = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(first, second), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + static_cast<std::ptrdiff_t>(g) * 16), four);
    }
}

WIDE_KERNEL void ScaledPicture::ResizeWide(const Canvas& source, int tx0, int tx1, int ty0, int ty1) {
    const auto [sx0, sx1] = columns_.SourcesOf(tx0, tx1);
    const int columns = tx1 - tx0, groups = (columns + 3) / 4;
    const int row_taps = rows_.Taps();
    const auto slot_length = static_cast<std::size_t>(groups) * 16;
    wide_across_.resize(static_cast<std::size_t>(row_taps) * slot_length);
    wide_inked_.resize(static_cast<std::size_t>(row_taps));

    const std::uint32_t half = unit_ / 2;
    const __m256i halves = _mm256_setr_epi32(static_cast<int>(half), static_cast<int>(half), static_cast<int>(half), 0, static_cast<int>(half),
                                             static_cast<int>(half), static_cast<int>(half), 0);
    const __m256i reciprocal = _mm256_set1_epi64x(static_cast<long long>(reciprocal_));
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    const __m128i unit = _mm_set1_epi32(static_cast<int>(unit_)), nothing = _mm_setzero_si128();
    const __m128i clear = _mm_set1_epi32(static_cast<int>(kClear)), partial = _mm_set1_epi32(static_cast<int>(kPartialPixel));
    const std::int16_t* taking[kVectorRowTaps];
    std::uint32_t weights_taking[kVectorRowTaps];
    alignas(32) std::int32_t even_sums[8], odd_sums[8];
    RowSlots slots(row_taps, rows_.First(ty0));
    for (int ty = ty0; ty < ty1; ++ty) {
        const RowSlots::Rows summing = slots.TakeFrom(rows_.First(ty));
        std::size_t slot = summing.slot;
        for (int sy = summing.first; sy < summing.end; ++sy, slot = slots.Next(slot)) SumAcrossWide(source.Row(sy), sx0, sx1, tx0, groups, slot);
        Unmark(Index(tx0, ty), Index(tx1, ty));
        Rgb* out = colour_.data() + Index(tx0, ty);

        // The rows that add anything.
        int taken = 0, inked_first = groups, inked_end = 0;
        const std::uint32_t* weights = rows_.Weights(ty);
        std::size_t at = slots.FirstSlot();
        for (int k = 0; k < row_taps; ++k, at = slots.Next(at)) {
            const std::pair<int, int> inked = wide_inked_[at];
            if (weights[k] == 0 || inked.first >= inked.second) continue;
            inked_first = std::min(inked_first, inked.first), inked_end = std::max(inked_end, inked.second);
            taking[taken] = wide_across_.data() + at * slot_length;
            weights_taking[taken++] = weights[k];
        }
        if (taken == 0) {
            wide::FillPixels(out, kClear, columns);
            continue;
        }
        wide::FillPixels(out, kClear, 4 * inked_first);
        wide::FillPixels(out + std::min(4 * inked_end, columns), kClear, columns - std::min(4 * inked_end, columns));
        for (int g = inked_first; g < inked_end; ++g) {
            __m256i even, odd;
            SumDown(taking, weights_taking, taken, g, even, odd);
            const __m128i cover = InOrder(_mm256_srli_si256(even, 12), _mm256_srli_si256(odd, 12));
            const __m128i whole = _mm_cmpeq_epi32(cover, unit), none = _mm_cmpeq_epi32(cover, nothing);
            const __m128i colours = InOrder(Colours(_mm256_add_epi32(even, halves), reciprocal, shift), Colours(_mm256_add_epi32(odd, halves), reciprocal, shift));
            const __m128i shown = _mm_blendv_epi8(_mm_blendv_epi8(partial, colours, whole), clear, none);
            const int here = std::min(4, columns - 4 * g);
            _mm_maskstore_epi32(reinterpret_cast<int*>(out + 4 * g), _mm256_castsi256_si128(wide::FirstLanes(here)), shown);
            // The pixels that cover in part keep their sums, to blend with what lies below.
            const int in_part = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(_mm_or_si128(whole, none), _mm_set1_epi32(-1)))) & ((1 << here) - 1);
            if (in_part == 0) continue;
            _mm256_store_si256(reinterpret_cast<__m256i*>(even_sums), even);
            _mm256_store_si256(reinterpret_cast<__m256i*>(odd_sums), odd);
            for (int j = 0; j < 4; ++j) {
                if ((in_part >> j & 1) == 0) continue;
                const std::int32_t* sum = (j % 2 == 0 ? even_sums : odd_sums) + (j / 2) * 4;
                const std::size_t pixel = Index(tx0 + 4 * g + j, ty);
                KeepPartial(pixel, {.red = static_cast<std::uint32_t>(sum[2]) + half, .green = static_cast<std::uint32_t>(sum[1]) + half,
                                    .blue = static_cast<std::uint32_t>(sum[0]) + half, .rest = unit_ - static_cast<std::uint32_t>(sum[3])});
            }
        }
    }
}

#else

void ScaledPicture::SumAcrossWide(const Rgb*, int, int, int, int, std::size_t) {}
void ScaledPicture::ResizeWide(const Canvas& source, int tx0, int tx1, int ty0, int ty1) { ResizeInLanes(source, tx0, tx1, ty0, ty1); }

#endif

}  // namespace host
