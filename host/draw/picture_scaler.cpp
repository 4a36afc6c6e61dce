#include "picture_scaler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "blit.h"
#include "vector_kernels.h"

namespace host {
namespace {

// A source pixel's share of the sums: clear adds nothing, any other pixel its colour and a cover of one.
struct Channels {
    std::uint32_t red, green, blue, cover;
};
inline Channels ChannelsOf(Rgb pixel) {
    if (IsClear(pixel)) return {0, 0, 0, 0};
    return {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, 1};
}

}  // namespace

ScaleAxis::ScaleAxis(int from, int to) : from_(std::max(from, 0)), to_(std::max(to, 0)) {
    if (from_ == 0 || to_ == 0) return;
    const int common = std::gcd(from_, to_);
    // In units of 1 / (from * to) of the source, as whole numbers: target pixel t covers
    // [t * f, (t + 1) * f), source pixel s covers [s * u, (s + 1) * u).
    const std::int64_t f = from_ / common, u = to_ / common;
    step_from_ = f, step_to_ = u;
    unit_ = static_cast<std::uint32_t>(f);
    std::vector<std::vector<std::uint32_t>> taps(static_cast<std::size_t>(to_));
    first_.resize(static_cast<std::size_t>(to_));
    for (std::int64_t t = 0; t < to_; ++t) {
        const std::int64_t begin = t * f, end = (t + 1) * f;
        first_[static_cast<std::size_t>(t)] = static_cast<int>(begin / u);
        for (std::int64_t s = begin / u; s < from_ && s * u < end; ++s)
            taps[static_cast<std::size_t>(t)].push_back(static_cast<std::uint32_t>(std::min(end, (s + 1) * u) - std::max(begin, s * u)));
        taps_ = std::max(taps_, static_cast<int>(taps[static_cast<std::size_t>(t)].size()));
    }
    // Every target pixel gets as many weights; one near the end starts earlier, its first weights 0, so that none reads past the span.
    weights_.assign(static_cast<std::size_t>(to_) * static_cast<std::size_t>(taps_), 0);
    for (int t = 0; t < to_; ++t) {
        const auto& own = taps[static_cast<std::size_t>(t)];
        int& first = first_[static_cast<std::size_t>(t)];
        const int lead = std::max(0, first + taps_ - from_);
        first -= lead;
        std::copy(own.begin(), own.end(), weights_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(t) * static_cast<std::size_t>(taps_)) + lead);
    }
}

std::pair<int, int> ScaleAxis::TargetsOf(int first, int end) const {
    first = std::clamp(first, 0, from_), end = std::clamp(end, 0, from_);
    if (first >= end) return {0, 0};
    const std::int64_t low = first * step_to_ / step_from_;
    const std::int64_t high = (end * step_to_ + step_from_ - 1) / step_from_;
    return {static_cast<int>(std::min<std::int64_t>(low, to_)), static_cast<int>(std::min<std::int64_t>(high, to_))};
}

std::pair<int, int> ScaleAxis::SourcesOf(int first, int end) const {
    first = std::clamp(first, 0, to_), end = std::clamp(end, 0, to_);
    if (first >= end) return {0, 0};
    return {First(first), First(end - 1) + taps_};
}

ScaledPicture::ScaledPicture(int source_width, int source_height, int width, int height)
    : columns_(source_width, width), rows_(source_height, height), unit_(columns_.Unit() * rows_.Unit()) {
    colour_.assign(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()), kClear);
    partial_.Resize(colour_.size());
    partial_marks_.assign((colour_.size() + 63) / 64, 0);
    // Every numerator lies below 256 units (255 of colour and half a unit of
    // rounding), so below 2^(bits + 8). A reciprocal rounded up, with the
    // shift its error needs, divides every such number exactly while the
    // product stays within 64 bits.
    const int bits = static_cast<int>(std::bit_width(unit_ - 1));
    if (bits <= 23) {
        shift_ = 2 * bits + 8;
        reciprocal_ = ((std::uint64_t{1} << shift_) + unit_ - 1) / unit_;
        divide_plainly_ = false;
    }
    MakeWideTables();
    MakeWidestTables();
}

std::uint32_t ScaledPicture::Divide(std::uint32_t n) const {
    return divide_plainly_ ? n / unit_ : static_cast<std::uint32_t>((n * reciprocal_) >> shift_);
}

PixelBox ScaledPicture::Update(const Canvas& source, PixelBox changed, PixelBox ink) {
    changed = Intersection(changed, {0, 0, SourceWidth(), SourceHeight()});
    if (changed.Empty() || source.width != SourceWidth() || source.height != SourceHeight()) return {};
    const auto [tx0, tx1] = columns_.TargetsOf(changed.left, changed.right);
    const auto [ty0, ty1] = rows_.TargetsOf(changed.top, changed.bottom);
    if (tx0 >= tx1 || ty0 >= ty1) return {};
    // Only the target pixels that take a pixel inside `ink` have sums to work out.
    const PixelBox inked = Intersection(Reach(ink), {tx0, ty0, tx1, ty1});
    // The rest covers nothing: the rows above and below the inked ones, and the ends of the inked rows. Of
    // those, only the pixels an earlier update may have left anything in are cleared; the others are clear.
    const PixelBox stale = Intersection(maybe_inked_, {tx0, ty0, tx1, ty1});
    maybe_inked_ = stale == maybe_inked_ ? inked : Union(maybe_inked_, inked);
    const int inked_top = inked.Empty() ? stale.bottom : inked.top, inked_bottom = inked.Empty() ? stale.bottom : inked.bottom;
    ClearTargets(stale.left, stale.right, stale.top, std::min(stale.bottom, inked_top));
    ClearTargets(stale.left, stale.right, std::max(stale.top, inked_bottom), stale.bottom);
    if (inked.Empty()) return {tx0, ty0, tx1, ty1};
    // Across first, one source row at a time, then down: weighing is linear, so the two passes give the area's sums.
    const int clear_first = stale.Empty() ? inked.left : std::min(stale.left, inked.left);
    const int clear_end = stale.Empty() ? inked.right : std::max(stale.right, inked.right);
    if (widest_ && WidestKernels()) {
        ResizeWidest(source, inked, clear_first, clear_end);
        return {tx0, ty0, tx1, ty1};
    }
    ClearTargets(clear_first, inked.left, inked.top, inked.bottom);
    ClearTargets(inked.right, clear_end, inked.top, inked.bottom);
    if (wide_ && WideKernels()) ResizeWide(source, inked.left, inked.right, inked.top, inked.bottom);
    else if (columns_.Unit() * 255 <= 0xFFFF && rows_.Unit() <= 0xFFFF) ResizeInLanes(source, inked.left, inked.right, inked.top, inked.bottom);
    else ResizeByChannel(source, inked.left, inked.right, inked.top, inked.bottom);
    return {tx0, ty0, tx1, ty1};
}

PixelBox ScaledPicture::Reach(PixelBox source) const {
    source = Intersection(source, {0, 0, SourceWidth(), SourceHeight()});
    if (source.Empty()) return {};
    const auto [x0, x1] = columns_.TargetsOf(source.left, source.right);
    const auto [y0, y1] = rows_.TargetsOf(source.top, source.bottom);
    return {x0, y0, x1, y1};
}

void ScaledPicture::ClearTargets(int tx0, int tx1, int ty0, int ty1) {
    if (tx0 >= tx1 || ty0 >= ty1) return;
    // Whole rows of the picture are one run of pixels.
    const bool whole_rows = tx0 == 0 && tx1 == Width();
    for (int ty = ty0; ty < ty1; ty = whole_rows ? ty1 : ty + 1) {
        const std::size_t first = Index(tx0, ty), end = whole_rows ? Index(0, ty1) : Index(tx1, ty);
        Unmark(first, end);
        std::fill(colour_.begin() + static_cast<std::ptrdiff_t>(first), colour_.begin() + static_cast<std::ptrdiff_t>(end), kClear);
    }
}

void ScaledPicture::Store(std::size_t at, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t cover) {
    const std::uint32_t half = unit_ / 2;
    if (cover == 0) {
        colour_[at] = kClear;
    } else if (cover == unit_) {
        colour_[at] = Divide(red + half) << 16 | Divide(green + half) << 8 | Divide(blue + half);
    } else {
        colour_[at] = kPartialPixel;
        KeepPartial(at, {.red = red + half, .green = green + half, .blue = blue + half, .rest = unit_ - cover});
    }
}

void ScaledPicture::Unmark(std::size_t first, std::size_t end) {
    // A word at a time, keeping in the first the bits before `first` and in the last those from `end` on.
    for (std::size_t word = first / 64; word * 64 < end; ++word) {
        std::uint64_t kept = 0;
        if (word == first / 64) kept = ~(~std::uint64_t{0} << (first % 64));
        if ((word + 1) * 64 > end) kept |= ~std::uint64_t{0} << (end % 64);
        partial_marks_[word] &= kept;
    }
}

namespace {

// A source pixel in four 16-bit lanes: cover (1, or 0 for clear), red, green, blue. A weight times it
// multiplies every lane at once, and no lane carries into the next while the sums stay below 2^16.
inline std::uint64_t InLanes(Rgb pixel) {
    const std::uint64_t lanes = std::uint64_t{1} << 48 | std::uint64_t{pixel & 0xFF0000} << 16 | std::uint64_t{pixel & 0xFF00} << 8 | (pixel & 0xFF);
    return IsClear(pixel) ? 0 : lanes;  // a select: which pixels are clear follows no pattern a branch could guess
}

// The first and last pixel of [first, end) that is not clear, as [first, end); empty if all are. A block
// of eight is all clear when the AND of its pixels is: whole blocks are passed at once.
std::pair<int, int> InkedSpan(const Rgb* row, int first, int end) {
    constexpr int kBlock = 8;
    const auto all_clear = [row](int at) {
        Rgb all = kClear;
        for (int k = 0; k < kBlock; ++k) all &= row[at + k];
        return IsClear(all);
    };
    while (end - first >= kBlock && all_clear(first)) first += kBlock;
    while (first < end && IsClear(row[first])) ++first;
    while (end - first >= kBlock && all_clear(end - kBlock)) end -= kBlock;
    while (end > first && IsClear(row[end - 1])) --end;
    return {first, end};
}

// Each pixel that covers all, over what lies below; a mark keeps what was below.
[[gnu::always_inline]] inline void LayWholeOrNothing(const Rgb* colours, const Rgb* below, Rgb* out, int count) {
    for (int i = 0; i < count; ++i) {
        const Rgb colour = colours[i], under = below[i];
        out[i] = colour > 0xFFFFFF ? under : colour;
    }
}

#if WIDE_KERNELS
// The same loop, the compiler's vectors 256 bits wide.
WIDE_KERNEL void LayWholeOrNothingWide(const Rgb* colours, const Rgb* below, Rgb* out, int count) { LayWholeOrNothing(colours, below, out, count); }
#endif

// Where each channel's lane lies among a word's four 16-bit sums in memory.
static_assert(std::endian::native == std::endian::little, "the lanes are read back as 16-bit sums, lowest first");
constexpr int kBlueLane = 0, kGreenLane = 1, kRedLane = 2, kCoverLane = 3;

}  // namespace

// Target pixels [first, end) of a row, from the row's pixels in lanes: `taps` weights each, or the axis's many when 0.
template <int kTaps>
void ScaledPicture::SumAcross(std::uint16_t* sums, int first, int end) const {
    const int taps = kTaps > 0 ? kTaps : columns_.Taps();
    for (int tx = first; tx < end; ++tx) {
        const std::uint64_t* lanes = row_lanes_.data() + columns_.First(tx);
        const std::uint32_t* weights = columns_.Weights(tx);
        std::uint64_t sum = 0;
        for (int k = 0; k < taps; ++k) sum += weights[k] * lanes[k];
        std::memcpy(sums + static_cast<std::ptrdiff_t>(tx) * 4, &sum, sizeof sum);  // its lanes, as four 16-bit sums
    }
}

void ScaledPicture::ResizeInLanes(const Canvas& source, int tx0, int tx1, int ty0, int ty1) {
    // Not a structured binding: the lambda below captures them.
    const std::pair<int, int> sources = columns_.SourcesOf(tx0, tx1);
    const int sx0 = sources.first, sx1 = sources.second;
    const auto columns = static_cast<std::size_t>(tx1 - tx0);
    const int row_taps = rows_.Taps();
    // The sums across of the last row_taps source rows, each in the slot of its number modulo row_taps:
    // a target row takes rows from First(ty) on, never earlier than the row before it did, so they stay
    // at hand, few enough to stay in the nearest cache.
    lanes_.resize(static_cast<std::size_t>(row_taps) * columns * 4);
    inked_.resize(static_cast<std::size_t>(row_taps));
    row_lanes_.resize(static_cast<std::size_t>(SourceWidth()));
    const int column_taps = columns_.Taps();
    const auto slot = [row_taps](int sy) { return static_cast<std::size_t>(sy % row_taps); };
    const auto sum_across = [&](int sy) {
        const Rgb* from = source.Row(sy);
        std::uint16_t* sums = lanes_.data() + slot(sy) * columns * 4;
        // Only the columns between the row's first and last pixel that is not clear take anything.
        const auto [first, end] = InkedSpan(from, sx0, sx1);
        auto& inked = inked_[slot(sy)];
        if (first >= end) {
            inked = {0, 0};
            return;
        }
        auto [ta, tb] = columns_.TargetsOf(first, end);
        ta = std::max(ta, tx0), tb = std::min(tb, tx1);
        inked = {ta - tx0, tb - tx0};
        std::fill(sums, sums + (ta - tx0) * 4, 0);
        std::fill(sums + (tb - tx0) * 4, sums + columns * 4, 0);
        // Each source pixel into lanes once, then weighed for every target pixel that takes it.
        const int taken_first = columns_.First(ta), taken_end = columns_.First(tb - 1) + column_taps;
        for (int sx = taken_first; sx < taken_end; ++sx) row_lanes_[static_cast<std::size_t>(sx)] = InLanes(from[sx]);
        switch (column_taps) {
            case 1: SumAcross<1>(sums - tx0 * 4, ta, tb); break;
            case 2: SumAcross<2>(sums - tx0 * 4, ta, tb); break;
            case 3: SumAcross<3>(sums - tx0 * 4, ta, tb); break;
            default: SumAcross<0>(sums - tx0 * 4, ta, tb); break;
        }
    };
    // Down: every channel of the inked columns in one run of 16-bit sums, weighed into 32 bits many at a time.
    int summed_end = rows_.First(ty0);
    for (int ty = ty0; ty < ty1; ++ty) {
        const int first_row = rows_.First(ty);
        for (int sy = std::max(summed_end, first_row); sy < first_row + row_taps; ++sy) sum_across(sy);
        summed_end = first_row + row_taps;
        const std::uint32_t* weights = rows_.Weights(ty);
        const auto takes = [&](int k) { return weights[k] != 0 && inked_[slot(first_row + k)].first < inked_[slot(first_row + k)].second; };
        int inked_first = static_cast<int>(columns), inked_end = 0;
        for (int k = 0; k < row_taps; ++k)
            if (takes(k)) inked_first = std::min(inked_first, inked_[slot(first_row + k)].first), inked_end = std::max(inked_end, inked_[slot(first_row + k)].second);
        Rgb* colours = colour_.data() + Index(tx0, ty);
        Unmark(Index(tx0, ty), Index(tx1, ty));
        if (inked_end <= inked_first) {
            std::fill(colours, colours + columns, kClear);
            continue;
        }
        std::fill(colours, colours + inked_first, kClear);
        std::fill(colours + inked_end, colours + columns, kClear);
        const auto values = static_cast<std::size_t>(inked_end - inked_first) * 4;
        down_.assign(values, 0);
        std::uint32_t* down = down_.data();
        for (int k = 0; k < row_taps; ++k) {
            if (!takes(k)) continue;
            const std::uint16_t* across = lanes_.data() + (slot(first_row + k) * columns + static_cast<std::size_t>(inked_first)) * 4;
            const auto weight = static_cast<std::uint16_t>(weights[k]);
            for (std::size_t j = 0; j < values; ++j) down[j] += std::uint32_t{weight} * std::uint32_t{across[j]};
        }
        for (int i = inked_first; i < inked_end; ++i) {
            const std::uint32_t* sum = down + static_cast<std::size_t>(i - inked_first) * 4;
            const std::uint32_t cover = sum[kCoverLane];
            if (cover == 0) {
                colours[i] = kClear;
                continue;
            }
            Store(Index(tx0 + i, ty), sum[kRedLane], sum[kGreenLane], sum[kBlueLane], cover);
        }
    }
}

void ScaledPicture::ResizeByChannel(const Canvas& source, int tx0, int tx1, int ty0, int ty1) {
    const auto [sy0, sy1] = rows_.SourcesOf(ty0, ty1);
    const int columns = tx1 - tx0;
    const std::size_t row_length = static_cast<std::size_t>(columns) * 4;
    across_.resize(static_cast<std::size_t>(sy1 - sy0) * row_length);
    const int column_taps = columns_.Taps();
    for (int sy = sy0; sy < sy1; ++sy) {
        const Rgb* from = source.Row(sy);
        std::uint32_t* sums = across_.data() + static_cast<std::size_t>(sy - sy0) * row_length;
        for (int tx = tx0; tx < tx1; ++tx, sums += 4) {
            const Rgb* taps = from + columns_.First(tx);
            const std::uint32_t* weights = columns_.Weights(tx);
            std::uint32_t red = 0, green = 0, blue = 0, cover = 0;
            for (int k = 0; k < column_taps; ++k) {
                const Channels c = ChannelsOf(taps[k]);
                red += weights[k] * c.red, green += weights[k] * c.green, blue += weights[k] * c.blue, cover += weights[k] * c.cover;
            }
            sums[0] = red, sums[1] = green, sums[2] = blue, sums[3] = cover;
        }
    }
    const int row_taps = rows_.Taps();
    for (int ty = ty0; ty < ty1; ++ty) {
        const std::uint32_t* weights = rows_.Weights(ty);
        const std::uint32_t* first_row = across_.data() + static_cast<std::size_t>(rows_.First(ty) - sy0) * row_length;
        Unmark(Index(tx0, ty), Index(tx1, ty));
        for (int i = 0; i < columns; ++i) {
            std::uint32_t red = 0, green = 0, blue = 0, cover = 0;
            for (int k = 0; k < row_taps; ++k) {
                const std::uint32_t* sums = first_row + static_cast<std::size_t>(k) * row_length + static_cast<std::size_t>(i) * 4;
                red += weights[k] * sums[0], green += weights[k] * sums[1], blue += weights[k] * sums[2], cover += weights[k] * sums[3];
            }
            Store(Index(tx0 + i, ty), red, green, blue, cover);
        }
    }
}

double ScaledPicture::Cover(int x, int y) const {
    const std::size_t at = Index(x, y);
    if (IsClear(colour_[at])) return 0.0;
    if (colour_[at] != kPartialPixel) return 1.0;
    return static_cast<double>(unit_ - partial_.rest[at]) / static_cast<double>(unit_);
}

void ScaledPicture::LayOver(Canvas& target, int left, int top, PixelBox box) const {
    box = Intersection(box, PartOnTarget(target, Width(), Height(), left, top));
    if (box.Empty()) return;
    for (int y = box.top; y < box.bottom; ++y) {
        Rgb* row = target.Row(top + y) + (left + box.left);
        LayRow(row, row, y, box.left, box.right);
    }
}

void ScaledPicture::LayRow(const Rgb* below, Rgb* out, int y, int first, int end) const {
    if (widest_ && WidestKernels()) return LayRowWidest(below, out, y, first, end);
    // First every pixel that covers all or nothing, many at a time: a mark (clear, or partial) keeps what
    // was below, which the pixels that cover in part then blend with, found by their marks.
    const Rgb* colours = colour_.data() + Index(first, y);
#if WIDE_KERNELS
    if (WideKernels()) LayWholeOrNothingWide(colours, below, out, end - first);
    else
#endif
        LayWholeOrNothing(colours, below, out, end - first);
    const std::size_t begin = Index(first, y), stop = Index(end, y);
    for (std::size_t word = begin / 64; word * 64 < stop; ++word) {
        std::uint64_t marks = partial_marks_[word];
        if (word == begin / 64) marks &= ~std::uint64_t{0} << (begin % 64);
        if ((word + 1) * 64 > stop) marks &= (std::uint64_t{1} << (stop % 64)) - 1;
        for (; marks != 0; marks &= marks - 1) {
            const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
            const std::size_t i = at - begin;
            const Partial p = partial_.At(at);
            const Rgb under = below[i];
            out[i] = Divide(p.red + p.rest * ((under >> 16) & 0xFF)) << 16 | Divide(p.green + p.rest * ((under >> 8) & 0xFF)) << 8 |
                     Divide(p.blue + p.rest * (under & 0xFF));
        }
    }
}

ScaledPicture ScalePicture(const Canvas& source, int width, int height) {
    ScaledPicture scaled(source.width, source.height, width, height);
    scaled.Update(source, {0, 0, source.width, source.height});
    return scaled;
}

void LayOver(Canvas& target, const ScaledPicture& picture, int left, int top) { picture.LayOver(target, left, top, {0, 0, picture.Width(), picture.Height()}); }

}  // namespace host
