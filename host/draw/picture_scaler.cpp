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

CoveringPixel Covering(Rgb colour) {
    if (IsClear(colour)) return {};
    return {static_cast<double>((colour >> 16) & 0xFF), static_cast<double>((colour >> 8) & 0xFF), static_cast<double>(colour & 0xFF), 1.0};
}

void Add(CoveringPixel& sum, const CoveringPixel& pixel, double weight) {
    sum.red += weight * pixel.red;
    sum.green += weight * pixel.green;
    sum.blue += weight * pixel.blue;
    sum.cover += weight * pixel.cover;
}

Rgb Channel(double value, int shift) { return static_cast<Rgb>(std::clamp(value + 0.5, 0.0, 255.0)) << shift; }

}  // namespace

CoveringPicture ScalePicture(const Canvas& source, int width, int height) {
    width = std::max(width, 0), height = std::max(height, 0);
    CoveringPicture target{width, height, std::vector<CoveringPixel>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    if (width == 0 || height == 0 || source.width <= 0 || source.height <= 0) return target;
    const auto columns = Taps(source.width, width);
    const auto rows = Taps(source.height, height);

    // Columns first, one source row per row; then rows. Weighing premultiplied
    // colour is linear, so the two passes give the area average.
    std::vector<CoveringPixel> across(static_cast<std::size_t>(width) * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            CoveringPixel& sum = across[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            for (const Tap& tap : columns[static_cast<std::size_t>(x)]) Add(sum, Covering(source.At(tap.source, y)), tap.weight);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            CoveringPixel& sum = target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            for (const Tap& tap : rows[static_cast<std::size_t>(y)])
                Add(sum, across[static_cast<std::size_t>(tap.source) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)], tap.weight);
        }
    return target;
}

void LayOver(Canvas& target, const CoveringPicture& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y) {
        const long long ty = static_cast<long long>(top) + y;
        if (ty < 0 || ty >= target.height) continue;
        for (int x = 0; x < picture.width; ++x) {
            const long long tx = static_cast<long long>(left) + x;
            const CoveringPixel& pixel = picture.At(x, y);
            if (tx < 0 || tx >= target.width || pixel.cover <= 0.0) continue;
            Rgb& below = target.At(static_cast<int>(tx), static_cast<int>(ty));
            const double rest = std::max(0.0, 1.0 - pixel.cover);
            below = Channel(pixel.red + rest * static_cast<double>((below >> 16) & 0xFF), 16) |
                    Channel(pixel.green + rest * static_cast<double>((below >> 8) & 0xFF), 8) |
                    Channel(pixel.blue + rest * static_cast<double>(below & 0xFF), 0);
        }
    }
}

}  // namespace host
