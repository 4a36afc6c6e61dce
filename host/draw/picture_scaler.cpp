#include "picture_scaler.h"

#include <algorithm>
#include <cstdint>

namespace host {
namespace {

struct Tap {
    int source = 0;
    double weight = 0.0;
};

// For each of `to` target pixels, the source pixels of a span `from` wide that
// it covers and how much of each; the weights of a target pixel add up to 1.
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    // In units of 1/(from*to): target pixel t covers [t*from, (t+1)*from), source pixel s covers [s*to, (s+1)*to).
    const std::int64_t f = from, t_ = to;
    for (std::int64_t t = 0; t < t_; ++t) {
        const std::int64_t begin = t * f, end = (t + 1) * f;
        for (std::int64_t s = begin / t_; s < from && s * t_ < end; ++s) {
            const std::int64_t overlap = std::min(end, (s + 1) * t_) - std::max(begin, s * t_);
            if (overlap > 0) taps[static_cast<std::size_t>(t)].push_back({static_cast<int>(s), static_cast<double>(overlap) / static_cast<double>(f)});
        }
    }
    return taps;
}

std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0)); }

}  // namespace

Canvas ScalePicture(const Canvas& source, int width, int height) {
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return Canvas(std::max(width, 0), std::max(height, 0));
    if (width == source.width && height == source.height) return source;
    const auto columns = Taps(source.width, width);
    const auto rows = Taps(source.height, height);

    // Columns first, into a float image one source row per row.
    std::vector<double> across(static_cast<std::size_t>(width) * static_cast<std::size_t>(source.height) * 3);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
                const Rgb colour = source.At(tap.source, y);
                r += tap.weight * static_cast<double>((colour >> 16) & 0xFF);
                g += tap.weight * static_cast<double>((colour >> 8) & 0xFF);
                b += tap.weight * static_cast<double>(colour & 0xFF);
            }
            double* out = &across[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
            out[0] = r, out[1] = g, out[2] = b;
        }

    Canvas target(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
                const double* in = &across[(static_cast<std::size_t>(tap.source) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
                r += tap.weight * in[0], g += tap.weight * in[1], b += tap.weight * in[2];
            }
            target.At(x, y) = static_cast<Rgb>(Channel(r)) << 16 | static_cast<Rgb>(Channel(g)) << 8 | Channel(b);
        }
    return target;
}

}  // namespace host
