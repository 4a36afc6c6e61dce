// Resizes a gauge's picture to the size a panel shows it at, and lays the
// result over the panel.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "pixel_box.h"

namespace host {

// How a span of `from` pixels shows `to` pixels wide, by area: target pixel t
// covers source pixels t * from / to up to (t + 1) * from / to, and takes each
// of them by how much of it falls inside. The weights are whole numbers, those
// of one target pixel adding up to Unit(): exact, and worked out once per size.
class ScaleAxis {
public:
    ScaleAxis() = default;
    ScaleAxis(int from, int to);

    int From() const { return from_; }
    int To() const { return to_; }
    std::uint32_t Unit() const { return unit_; }
    // Every target pixel has Taps() weights, the first from source pixel
    // First(t) on; those past its own source pixels weigh 0 (and name a pixel
    // inside the span).
    int Taps() const { return taps_; }
    int First(int target) const { return first_[static_cast<std::size_t>(target)]; }
    const std::uint32_t* Weights(int target) const { return weights_.data() + static_cast<std::size_t>(target) * static_cast<std::size_t>(taps_); }
    // The target pixels that take any of source pixels [first, end), as [first target, end target).
    std::pair<int, int> TargetsOf(int first, int end) const;
    // The source pixels that target pixels [first, end) take.
    std::pair<int, int> SourcesOf(int first, int end) const;

private:
    int from_ = 0, to_ = 0, taps_ = 0;
    std::uint32_t unit_ = 1;
    std::int64_t step_from_ = 1, step_to_ = 1;  // from and to without their common factor
    std::vector<int> first_;
    std::vector<std::uint32_t> weights_;
};

// Area averaging: every target pixel takes the source pixels it covers, each
// weighted by the part of it that falls inside, and a clear source pixel adds
// cover and colour nothing. So a target pixel over a picture's edge covers
// the panel in part, with the colour of the picture's own pixels: no dark
// fringe, and no black where the picture was clear. Shrinking keeps thin
// lines as softer lines instead of dropping them; enlarging by a whole factor
// repeats each pixel exactly. The sums are whole numbers and every channel is
// rounded once, at the end, to the nearest (a half up): the exact average.
//
// A scaled picture is kept from frame to frame: only the part a change of its
// source reaches is resized again.
class ScaledPicture {
public:
    // The vector kernels weigh four source pixels across for each target pixel, and take at most 64 source rows down.
    static constexpr int kVectorTaps = 4, kVectorRowTaps = 64;

    ScaledPicture() = default;
    // Nothing resized yet: every pixel covers nothing until Update.
    ScaledPicture(int source_width, int source_height, int width, int height);

    int Width() const { return columns_.To(); }
    int Height() const { return rows_.To(); }
    int SourceWidth() const { return columns_.From(); }
    int SourceHeight() const { return rows_.From(); }
    // Whether it is resized by the wide kernels where the processor has them (vector_kernels.h): its sizes suit them.
    bool Wide() const { return wide_; }
    // Whether it is resized by the widest kernels where the processor has them: its sizes suit them too.
    bool Widest() const { return widest_; }

    // Resizes what the source pixels in `changed` reach anew; returns that part of the scaled picture.
    // The source must be SourceWidth() x SourceHeight(), and every pixel of it outside `ink` clear (the
    // pixels that take only those cover nothing, without a look at them).
    PixelBox Update(const Canvas& source, PixelBox changed, PixelBox ink);
    PixelBox Update(const Canvas& source, PixelBox changed) { return Update(source, changed, {0, 0, source.width, source.height}); }
    // The part of the scaled picture that takes any of the source pixels in `source`.
    PixelBox Reach(PixelBox source) const;
    // How much of the pixel the picture covers, from 0 to 1.
    double Cover(int x, int y) const;

    // The part `box` of the picture (its own coordinates) over the target,
    // the picture's top-left corner at (left, top), clipped to the target: a
    // pixel that covers all replaces what is there, one that covers nothing
    // leaves it exactly as it was, one between blends the two by its cover.
    void LayOver(Canvas& target, int left, int top, PixelBox box) const;
    // Row y of the picture, columns first up to end, over `below` into `out`;
    // both point at the pixel of column `first`, and may be the same.
    void LayRow(const Rgb* below, Rgb* out, int y, int first, int end) const;

private:
    // Marks a scaled pixel that covers what lies below in part. No colour has bits above its lowest 24, nor is
    // it kClear: both marks lie above every colour.
    static constexpr Rgb kPartialPixel = 0xFE000000;
    // A pixel that covers in part: its colour sums with half the unit added, and the unit less its cover.
    struct Partial {
        std::uint32_t red = 0, green = 0, blue = 0, rest = 0;
    };
    // Those of every pixel, channel by channel, so that the widest kernels take sixteen pixels' at once.
    struct Partials {
        std::vector<std::uint32_t> red, green, blue, rest;

        void Resize(std::size_t pixels) { red.resize(pixels), green.resize(pixels), blue.resize(pixels), rest.resize(pixels); }
        void Set(std::size_t at, const Partial& p) { red[at] = p.red, green[at] = p.green, blue[at] = p.blue, rest[at] = p.rest; }
        Partial At(std::size_t at) const { return {.red = red[at], .green = green[at], .blue = blue[at], .rest = rest[at]}; }
    };
    std::uint32_t Divide(std::uint32_t n) const;
    // Target pixels [tx0, tx1) x [ty0, ty1) cover nothing.
    void ClearTargets(int tx0, int tx1, int ty0, int ty1);
    // The two passes: in 16-bit lanes of a 64-bit word, four channels at once, while a row's sums and the weights down
    // fit 16 bits; else one channel at a time.
    void ResizeInLanes(const Canvas& source, int tx0, int tx1, int ty0, int ty1);
    void ResizeByChannel(const Canvas& source, int tx0, int tx1, int ty0, int ty1);
    // The same sums in 256-bit vectors (vector_kernels.h), for sizes whose weights across fit signed bytes, four
    // to a target pixel, and whose sums fit 16 bits across and 32 down: the tables are made when the sizes fit.
    void MakeWideTables();
    void ResizeWide(const Canvas& source, int tx0, int tx1, int ty0, int ty1);
    void SumAcrossWide(const Rgb* row, int sx0, int sx1, int tx0, int groups, std::size_t slot);
    // The same sums in 512-bit vectors, sixteen target columns at a time: across by byte permutes and byte
    // dot products, down by word dot products, the division a multiplication of single floats, exact while
    // the unit is below 2^14. The tables are made when the sizes fit.
    void MakeWidestTables();
    // Resizes the target pixels `inked`, and clears the rest of their rows from column row_first up to row_end.
    void ResizeWidest(const Canvas& source, PixelBox inked, int row_first, int row_end);
    // LayRow sixteen pixels at a time, those that cover in part with them.
    void LayRowWidest(const Rgb* below, Rgb* out, int y, int first, int end) const;
    void SumAcrossWidest(const Rgb* row, int sx1, int tx0, int groups, std::size_t slot);
    template <int kTaps>
    void SumAcross(std::uint16_t* sums, int first, int end) const;
    void Store(std::size_t at, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t cover);
    // Pixel `at` covers in part: what it blends with, and its mark.
    void KeepPartial(std::size_t at, const Partial& p) {
        partial_.Set(at, p);
        partial_marks_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    // Pixels [first, end), by index, no longer marked as covering in part; Store marks them again.
    void Unmark(std::size_t first, std::size_t end);
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x); }

    ScaleAxis columns_, rows_;
    std::uint32_t unit_ = 1;  // the weights of one target pixel add up to this: columns' unit times rows'
    // Division by the unit as a multiplication: exact for every sum a channel can reach.
    std::uint64_t reciprocal_ = 0;
    int shift_ = 0;
    bool divide_plainly_ = true;
    PixelBox maybe_inked_;  // the part that may hold a pixel that covers anything: outside it every pixel is clear
    std::vector<Rgb> colour_;       // kClear where it covers nothing, kPartialPixel where it covers in part, else the colour
    Partials partial_;  // what a pixel that covers in part blends with
    std::vector<std::uint64_t> partial_marks_;  // a bit for each pixel, by index: set where it covers in part
    std::vector<std::uint32_t> across_;  // room for the sums across of the source rows one update reads
    std::vector<std::uint16_t> lanes_;   // the same in lanes, for the few source rows a target row takes: four 16-bit sums a target column
    std::vector<std::uint32_t> down_;    // room for the sums down of a target row's inked columns
    std::vector<std::uint64_t> row_lanes_;  // a source row's pixels in lanes
    std::vector<std::pair<int, int>> inked_;  // of each such row, the target columns whose sums are not all 0
    // For ResizeWide: each target column's first source pixel and its weights as bytes, for the pairs of source
    // pixels 0 and 1 then 2 and 3 from it, and three more columns past the last that weigh nothing.
    bool wide_ = false;
    std::vector<int> wide_first_;
    std::vector<std::int8_t> wide_weights_;
    std::vector<std::pair<int, int>> wide_targets_;  // of each source column, the target columns that take it, as [first, end)
    std::vector<std::uint32_t> wide_row_;    // a source row's pixels as bytes blue, green, red and cover (1, or 0 for clear)
    std::vector<std::int16_t> wide_across_;  // the sums across of the last rows_.Taps() source rows, four 16-bit sums a target column
    std::vector<std::pair<int, int>> wide_inked_;  // of each of those rows, the fours of target columns it adds to, as [first, end)
    // For ResizeWidest: each target column's first source pixel and its four weights as bytes, fifteen more
    // columns past the last that weigh nothing; and for the sixteen columns from each, channel by channel, the
    // indices of their four source pixels' bytes among the 32 pixels from its first.
    bool widest_ = false;
    std::vector<int> widest_first_;
    std::vector<std::uint32_t> widest_weights_;
    std::vector<std::uint8_t> widest_index_;
    float widest_reciprocal_ = 0;  // the unit's, rounded up
    std::vector<std::int32_t> widest_across_;  // the sums across of the last rows_.Taps() source rows, by channel, sixteen target columns a group
};

// A whole picture resized, as ScaledPicture::Update does it.
ScaledPicture ScalePicture(const Canvas& source, int width, int height);

// The whole scaled picture over the target, its top-left corner at (left, top).
void LayOver(Canvas& target, const ScaledPicture& picture, int left, int top);

}  // namespace host
