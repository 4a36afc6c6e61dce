/*
 * Fills boxes of a canvas and copies pictures or other canvases onto it, replacing a pixel or
 * leaving it and never blending. The copies first go through PartOnTarget, which gives the visible
 * part in the picture's coordinates; adding left and top to those gives the place on the canvas.
 * What a bitmap already knows about itself (plain, solid, its runs) picks a quicker path, so those
 * facts must agree with its pixels. Rows that are whole on the canvas are handled as one block
 * where possible.
 */
#include "blit.h"

#include <algorithm>
#include <cstring>

#include "vector_kernels.h"
#include "wide_rows.h"

namespace host {
namespace {

// The source must be packed, each row starting `width` pixels after the one before, since rows are
// found by multiplying.
void CopyRows(Canvas& target, const Rgb* source, int width, int height, int left, int top) {
    const PixelBox clip = PartOnTarget(target, width, height, left, top);
    if (clip.Empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(clip.Width()) * sizeof(Rgb);
    // Whole rows of both: one block.
    if (clip.left == 0 && clip.right == width && left == 0 && width == target.width) {
        // Equal widths leave no gap between rows on either side. With top = -10, clip.top is 10,
        // so source row 10 lands on canvas row 0.
        std::memcpy(target.Row(top + clip.top), source + static_cast<std::size_t>(clip.top) * static_cast<std::size_t>(width),
                    bytes * static_cast<std::size_t>(clip.Height()));
        return;
    }
    for (int y = clip.top; y < clip.bottom; ++y) {
        const Rgb* from = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + clip.left;
        std::memcpy(target.Row(top + y) + (left + clip.left), from, bytes);
    }
}

}  // namespace

PixelBox PartOnTarget(const Canvas& target, int width, int height, int left, int top) {
    // The target seen from the picture: its box from (-left, -top), clipped to the picture.
    return ClippedBox(-static_cast<long long>(left), -static_cast<long long>(top), target.width, target.height, width, height);
}

void FillCanvas(Canvas& target, Rgb colour) { FillBox(target, {0, 0, target.width, target.height}, colour); }

void FillBox(Canvas& target, PixelBox box, Rgb colour) {
    box = Intersection(box, {0, 0, target.width, target.height});
    if (box.Empty()) return;
    // Whole rows are one run of pixels, set as memory is when the colour's four bytes are alike (black, kClear);
    // the short rows of a part in place, as a call costs more.
    const auto byte = static_cast<unsigned char>(colour);
    if (box.left == 0 && box.right == target.width) {
        Rgb* at = target.Row(box.top);
        const std::size_t run = static_cast<std::size_t>(box.Width()) * static_cast<std::size_t>(box.Height());
        // Multiplying repeats the low byte four times: 0x20202020 passes, while 0x00FF0000 has low
        // byte 0, gives 0 and goes to the fill.
        if (colour == byte * 0x01010101u) std::memset(at, byte, run * sizeof(Rgb));
        else std::fill(at, at + run, colour);
        return;
    }
    for (int y = box.top; y < box.bottom; ++y) FillRun(target.Row(y) + box.left, colour, box.Width());
}

void BlitOpaque(Canvas& target, const Bitmap& picture, int left, int top) {
    if (!(picture.plain && picture.plain_colour == 0))
        return CopyRows(target, picture.pixels.data(), picture.width, picture.height, left, top);
    // A plain black picture (most backgrounds) needs no reading: memset writes
    // faster than a copy moves.
    const PixelBox clip = PartOnTarget(target, picture.width, picture.height, left, top);
    if (clip.Empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(clip.Width()) * sizeof(Rgb);
    // As wide as the canvas means the part starts at canvas column 0. The picture itself may be
    // wider, which CopyRows could not take as one block: nothing is read here, so its row length
    // does not matter.
    if (clip.Width() == target.width) {
        std::memset(target.Row(top + clip.top), 0, bytes * static_cast<std::size_t>(clip.Height()));
        return;
    }
    for (int y = clip.top; y < clip.bottom; ++y) std::memset(target.Row(top + y) + (left + clip.left), 0, bytes);
}

void BlitKeyed(Canvas& target, const Bitmap& picture, int left, int top) {
    const PixelBox clip = PartOnTarget(target, picture.width, picture.height, left, top);
    if (clip.Empty()) return;
    // No pixel is tested for black on this path, so `solid` must only be set on a picture that has
    // none.
    if (picture.solid) return CopyRows(target, picture.pixels.data(), picture.width, picture.height, left, top);
    // Without an index of runs every visible pixel is tested.
    if (!picture.HasRuns()) {
        for (int y = clip.top; y < clip.bottom; ++y) {
            Rgb* to = target.Row(top + y);
            const Rgb* from = picture.Row(y);
            for (int x = clip.left; x < clip.right; ++x)
                if (from[x] != 0) to[left + x] = from[x];
        }
        return;
    }
    // Only the rows that have runs; the index is read through locals, which
    // the stores into the canvas cannot be taken to change.
    const int first_y = std::max(clip.top, picture.first_drawn_row), end_y = std::min(clip.bottom, picture.end_drawn_row);
    const PixelRun* const runs = picture.runs.data();
    // Row y owns the runs from starts[y] up to but not including starts[y + 1], so the index needs
    // one entry beyond the last drawn row. Starts of 0, 2, 2 give row 0 two runs and row 1 none.
    const std::uint32_t* const starts = picture.row_starts.data();
    // Decided once for the picture: when no column is cut off, the runs need no trimming.
    const bool unclipped = clip.left == 0 && clip.right == picture.width;
    for (int y = first_y; y < end_y; ++y) {
        Rgb* to = target.Row(top + y);
        const Rgb* from = picture.Row(y);
        for (std::uint32_t i = starts[y], end = starts[y + 1]; i < end; ++i) {
            const PixelRun run = runs[i];
            if (unclipped) {
                CopyRun(to + (left + run.x), from + run.x, run.length);
                continue;
            }
            // A run at x = 5 of length 10, clipped to columns 8 to 12, copies 4 pixels from column
            // 8. One wholly outside ends with start at or past stop and is skipped.
            const int start = std::max(run.x, clip.left);
            const int stop = std::min(run.x + run.length, clip.right);
            if (start < stop) CopyRun(to + (left + start), from + start, stop - start);
        }
    }
}

void CopyCanvas(Canvas& target, const Canvas& source, int left, int top) {
    CopyRows(target, source.pixels.data(), source.width, source.height, left, top);
}

void CopyCanvas(Canvas& target, const Canvas& source, int left, int top, PixelBox part) {
    // `part` and the visible part are both in the source's coordinates, so they can be intersected
    // directly. CopyRun copies nothing for a count of zero or less.
    part = Intersection(part, PartOnTarget(target, source.width, source.height, left, top));
    for (int y = part.top; y < part.bottom; ++y) CopyRun(target.Row(top + y) + (left + part.left), source.Row(y) + part.left, part.Width());
}

void CopyUnclear(Canvas& target, const Canvas& source, int left, int top) { CopyUnclear(target, source, left, top, {0, 0, source.width, source.height}); }

void CopyUnclear(Canvas& target, const Canvas& source, int left, int top, PixelBox part) {
    part = Intersection(part, PartOnTarget(target, source.width, source.height, left, top));
    if (part.Empty()) return;
    for (int y = part.top; y < part.bottom; ++y) {
        Rgb* to = target.Row(top + y) + (left + part.left);
        // The canvas row is both what lies below and the output, so a clear pixel writes back what
        // was already there.
        UnclearOver(source.Row(y) + part.left, to, to, part.Width());
    }
}

namespace {

// Both read whatever the pixel: a select the compiler does many pixels at once.
[[gnu::always_inline]] inline void UnclearOverEach(const Rgb* picture, const Rgb* below, Rgb* out, int count) {
    for (int i = 0; i < count; ++i) {
        // Both pixels are loaded before the store, which is what lets `out` be the same row as
        // `below`.
        const Rgb own = picture[i], under = below[i];
        out[i] = IsClear(own) ? under : own;
    }
}

#if WIDE_KERNELS
WIDE_KERNEL void UnclearOverWide(const Rgb* picture, const Rgb* below, Rgb* out, int count) { wide::UnclearOver(picture, below, out, count); }
#endif

}  // namespace

void UnclearOver(const Rgb* picture, const Rgb* below, Rgb* out, int count) {
#if WIDE_KERNELS
    // Asked at run time, as being built with the wide kernels does not mean they can be used. Both
    // routes must give the same pixels.
    if (WideKernels()) return UnclearOverWide(picture, below, out, count);
#endif
    UnclearOverEach(picture, below, out, count);
}

}  // namespace host
