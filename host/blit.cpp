/*
 * Copies pixels onto a canvas after working out which source columns and rows land on it. ClipTo
 * does that sum for all three public copies, so the row loops need no bounds test per pixel.
 * Opaque and canvas copies share CopyRows; the keyed copy has its own loop because it must leave
 * black pixels out.
 */
#include "blit.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// The part of a source of `width` x `height` placed at (left, top) that lies on the target.
struct Clip {
    int first_x, first_y, last_x, last_y;  // source columns and rows, end exclusive
    bool Empty() const { return first_x >= last_x || first_y >= last_y; }
};

Clip ClipTo(const Canvas& target, int width, int height, int left, int top) {
    // In 64 bits: a position far off the canvas must not wrap round.
    const auto clamp = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    // Take width 100, left -30 and a canvas 50 wide: first_x is 30 and last_x is 80, so source
    // columns 30 to 79 land on canvas columns 0 to 49. With left 60 both ends clamp to 0 and the
    // clip is empty.
    return {clamp(-static_cast<long long>(left), width), clamp(-static_cast<long long>(top), height),
            clamp(static_cast<long long>(target.width) - left, width), clamp(static_cast<long long>(target.height) - top, height)};
}

// `source_width` is the step from one source row to the next, while `width` is how many columns
// are offered. Rows go through memcpy, so source and target pixels must not overlap.
void CopyRows(Canvas& target, const Rgb* source, int source_width, int width, int height, int left, int top) {
    const Clip clip = ClipTo(target, width, height, left, top);
    if (clip.Empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(clip.last_x - clip.first_x) * sizeof(Rgb);
    for (int y = clip.first_y; y < clip.last_y; ++y) {
        const Rgb* from = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(source_width) + clip.first_x;
        std::memcpy(target.Row(top + y) + (left + clip.first_x), from, bytes);
    }
}

}  // namespace

void BlitOpaque(Canvas& target, const Bitmap& picture, int left, int top) {
    CopyRows(target, picture.pixels.data(), picture.width, picture.width, picture.height, left, top);
}

void BlitKeyed(Canvas& target, const Bitmap& picture, int left, int top) {
    const Clip clip = ClipTo(target, picture.width, picture.height, left, top);
    if (clip.Empty()) return;
    for (int y = clip.first_y; y < clip.last_y; ++y) {
        Rgb* to = target.Row(top + y);
        const Rgb* from = picture.Row(y);
        if (!picture.HasRuns()) {
            for (int x = clip.first_x; x < clip.last_x; ++x)
                if (from[x] != 0) to[left + x] = from[x];
            continue;
        }
        // Pixels in a run are copied without a test for black, so a run must hold none. A run at x
        // 10 of length 20, clipped to columns 15 to 25, copies the 10 pixels from 15 to 24.
        for (const PixelRun& run : picture.RowRuns(y)) {
            const int start = std::max(run.x, clip.first_x);
            const int end = std::min(run.x + run.length, clip.last_x);
            if (start < end) std::memcpy(to + (left + start), from + start, static_cast<std::size_t>(end - start) * sizeof(Rgb));
        }
    }
}

void CopyCanvas(Canvas& target, const Canvas& source, int left, int top) {
    CopyRows(target, source.pixels.data(), source.width, source.width, source.height, left, top);
}

}  // namespace host
