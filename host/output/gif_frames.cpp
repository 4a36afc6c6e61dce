// The frames of an animation, kept as the rectangles that changed.
#include <algorithm>

#include "gif_recorder.h"
#include "host_error.h"

namespace host {

void GifRecorder::Add(const Canvas& frame, int delay) {
    // A GIF stores the delay in 16 bits; the same ceiling holds when an unchanged frame lengthens
    // the one before.
    delay = std::clamp(delay, 1, 65535);
    if (patches_.empty()) {
        width_ = frame.width, height_ = frame.height;
        patches_.push_back({0, 0, frame.width, frame.height, delay, frame.pixels});
        // The first frame has nothing beneath it, so no pixel may carry kShowsThrough.
        for (Rgb& pixel : patches_.back().pixels) pixel &= kColourBits;
        pixel_count_ = static_cast<std::int64_t>(frame.pixels.size());
        last_ = frame;
        return;
    }
    if (frame.width != width_ || frame.height != height_)
        throw HostError("animation frame " + std::to_string(patches_.size() + 1) + " is " + std::to_string(frame.width) + " x " +
                        std::to_string(frame.height) + ", not " + std::to_string(width_) + " x " + std::to_string(height_) + " like the first");
    // Starts as an inside-out rectangle: the first changed pixel sets all four sides, and right
    // stays -1 when none differs.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (((frame.At(x, y) ^ last_.At(x, y)) & kColourBits) != 0) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    if (right < 0) {
        // Nothing moved: the picture before simply stays up longer.
        patches_.back().delay = std::min(patches_.back().delay + delay, 65535);
        return;
    }
    // Both edges are inclusive, hence the + 1: changes from column 3 to column 5 make a patch 3
    // wide.
    Patch patch{left, top, right - left + 1, bottom - top + 1, delay, {}};
    patch.pixels.reserve(static_cast<std::size_t>(patch.width) * static_cast<std::size_t>(patch.height));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const Rgb pixel = frame.At(x, y) & kColourBits;
            // The rectangle also encloses pixels that did not change; they keep their colour
            // beside the mark, so the writer can still draw them.
            patch.pixels.push_back(pixel == (last_.At(x, y) & kColourBits) ? pixel | kShowsThrough : pixel);
        }
    pixel_count_ += static_cast<std::int64_t>(patch.pixels.size());
    patches_.push_back(std::move(patch));
    // Replaced only after the patch is built, which compares against it.
    last_ = frame;
}

}  // namespace host
