#include "moving_image_drawing.h"

#include "blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

int StripOffset(int strip_height, int window_height, double value, double min_value, double max_value) {
    const int travel = std::max(0, strip_height - window_height);
    const double range = max_value - min_value;
    double t = range != 0.0 ? (value - min_value) / range : 0.0;
    if (!(t > 0.0)) t = 0.0;  // NaN too
    if (t > 1.0) t = 1.0;
    return static_cast<int>(std::lround(t * travel));
}

void DrawMovingImage(Canvas& target, const Bitmap& strip, const Bitmap& mask, gauge::PixelPoint window, int offset, bool black_transparent) {
    const long long left = window.x, top = window.y;
    const PixelBox shown = PartOnTarget(target, std::min(strip.width, mask.width), mask.height, window.x, window.y);
    const int first_x = shown.left, end_x = shown.right, first_y = shown.top, end_y = shown.bottom;
    if (first_x >= end_x) return;
    // Read through locals: the stores into the canvas are of the same type as
    // the sizes and the run index, so the compiler would read those again
    // after every pixel.
    Rgb* const target_pixels = target.pixels.data();
    const std::size_t target_width = static_cast<std::size_t>(target.width);
    const Rgb* const strip_pixels = strip.pixels.data();
    const std::size_t strip_width = static_cast<std::size_t>(strip.width);
    const int strip_height = strip.height;
    const int shift = static_cast<int>(left);
    // A plain black mask (the usual one) is an open window: whole stretches of the strip go through.
    const bool open_window = mask.AllBlack() && strip.HasRuns();
    const bool solid_strip = open_window && (strip.solid || !black_transparent);
    for (int y = first_y; y < end_y; ++y) {
        const long long strip_y = static_cast<long long>(offset) + y;
        if (strip_y < 0 || strip_y >= strip_height) continue;
        const int sy = static_cast<int>(strip_y);
        Rgb* to = target_pixels + static_cast<std::size_t>(top + y) * target_width;
        const Rgb* from = strip_pixels + static_cast<std::size_t>(sy) * strip_width;
        if (solid_strip) {
            CopyRun(to + (shift + first_x), from + first_x, end_x - first_x);
        } else if (open_window) {
            for (const PixelRun& run : strip.RowRuns(sy)) {
                const int start = std::max(run.x, first_x);
                const int end = std::min(run.x + run.length, end_x);
                if (start < end) CopyRun(to + (shift + start), from + start, end - start);
            }
        } else {
            const Rgb* shape = mask.Row(y);
            for (int x = first_x; x < end_x; ++x)
                if (shape[x] == 0 && (from[x] != 0 || !black_transparent)) to[shift + x] = from[x];
        }
    }
}

}  // namespace host
