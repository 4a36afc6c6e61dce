// A part of a picture: columns left up to right and rows top up to bottom,
// the right and bottom ends excluded, as every box of the host is given.
#pragma once

#include <algorithm>

namespace host {

struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(Width()) * Height(); }
    bool Overlaps(const PixelBox& other) const {
        return !Empty() && !other.Empty() && left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool Holds(const PixelBox& other) const {
        return other.Empty() || (left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom);
    }
    PixelBox Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The smallest box holding both; an empty box adds nothing.
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The box of `width` x `height` from (x, y), clipped to [0, most_x) x [0, most_y): in 64 bits, so that a
// place far off a picture does not wrap round.
inline PixelBox ClippedBox(long long x, long long y, long long width, long long height, int most_x, int most_y) {
    const auto clamp = [](long long v, int most) { return static_cast<int>(std::clamp<long long>(v, 0, most)); };
    return {clamp(x, most_x), clamp(y, most_y), clamp(x + width, most_x), clamp(y + height, most_y)};
}

// What two boxes share; empty when nothing.
inline PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
    const PixelBox shared{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return shared.Empty() ? PixelBox{} : shared;
}

}  // namespace host
