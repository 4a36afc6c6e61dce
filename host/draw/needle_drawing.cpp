#include "needle_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace host {
namespace {

// The turn from one direction to another taken the shorter way, in [-pi, pi].
double ShorterTurn(double from, double to) { return std::remainder(to - from, 2.0 * std::numbers::pi); }

// Narrows [from, to] to the d for which lo <= a + k * d < hi; `inverse` is 1 / k.
void Narrow(double a, double k, double inverse, double lo, double hi, double& from, double& to) {
    if (std::fabs(k) < 1e-12) {
        if (!(a >= lo && a < hi)) to = from - 1.0;
        return;
    }
    double t0 = (lo - a) * inverse, t1 = (hi - a) * inverse;
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    to = std::min(to, t1);
}

constexpr double kFixedOne = 4294967296.0;  // 2^32
constexpr double kFixedLimit = 1 << 20;      // far beyond any picture, far inside 64-bit fixed point

int ClampToInt(double v, int lo, int hi) { return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi))); }

}  // namespace

double PointDirection(gauge::PixelPoint from, gauge::PixelPoint to) {
    return std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x);
}

double ScaleDirection(std::span<const gauge::NonlinearityPoint> scale, gauge::PixelPoint pivot, double value) {
    const auto direction = [&](const gauge::NonlinearityPoint& point) { return PointDirection(pivot, {point.x, point.y}); };
    if (!(value > scale.front().value)) return direction(scale.front());
    for (std::size_t i = 0; i + 1 < scale.size(); ++i) {
        const gauge::NonlinearityPoint& low = scale[i];
        const gauge::NonlinearityPoint& high = scale[i + 1];
        if (value > high.value) continue;
        const double span = high.value - low.value;
        const double t = span > 0.0 ? (value - low.value) / span : 1.0;
        const double start = direction(low);
        return start + t * ShorterTurn(start, direction(high));
    }
    return direction(scale.back());
}

namespace {

// How a needle's picture lies on the gauge: the turn, the part of the picture
// that can show, and the gauge pixels that part can reach.
struct NeedleGeometry {
    double c = 1.0, s = 0.0;  // cosine and sine of the turn
    double ox = 0.0, oy = 0.0;  // the picture's pivot pixel centre
    int ink_left = 0, ink_right = 0, ink_top = 0, ink_bottom = 0;
    PixelBox reach;  // clipped to the target; empty when nothing can show
};

NeedleGeometry Geometry(gauge::PixelSize target, const Bitmap& picture, const NeedlePose& pose, bool black_transparent) {
    NeedleGeometry g;
    if (picture.width <= 0 || picture.height <= 0 || target.width <= 0 || target.height <= 0) return g;
    const gauge::PixelPoint pp = pose.picture_pivot;
    const double own = (pose.tip.x == pp.x && pose.tip.y == pp.y) ? 0.0 : PointDirection(pp, pose.tip);
    const double turn = std::isfinite(pose.direction) ? pose.direction - own : 0.0;
    g.c = std::cos(turn), g.s = std::sin(turn);
    // Where black is transparent, only the part of the picture that is not black can show: its box bounds the work.
    const bool indexed = black_transparent && picture.HasRuns();
    if (indexed && picture.runs.empty()) return g;
    g.ink_left = indexed ? picture.first_drawn_column : 0, g.ink_right = indexed ? picture.end_drawn_column : picture.width;
    g.ink_top = indexed ? picture.first_drawn_row : 0, g.ink_bottom = indexed ? picture.end_drawn_row : picture.height;
    // Pixel centres: the pivot pixel's centre stays where it is.
    g.ox = pp.x + 0.5, g.oy = pp.y + 0.5;
    const double py = pose.pivot.y + 0.5;
    // The turned box's four corners bound the rows, and the columns with
    // more slack either way than a row's own reach below takes.
    double top = INFINITY, bottom = -INFINITY, left = INFINITY, right = -INFINITY;
    for (const double cx : {static_cast<double>(g.ink_left), static_cast<double>(g.ink_right)})
        for (const double cy : {static_cast<double>(g.ink_top), static_cast<double>(g.ink_bottom)}) {
            const double y = py + g.s * (cx - g.ox) + g.c * (cy - g.oy);
            const double x = g.c * (cx - g.ox) - g.s * (cy - g.oy);
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    g.reach = Intersection({ClampToInt(std::floor(left) + pose.pivot.x - 2.0, 0, target.width), ClampToInt(std::floor(top), 0, target.height),
                            ClampToInt(std::ceil(right) + pose.pivot.x + 3.0, 0, target.width), ClampToInt(std::ceil(bottom) + 1.0, 0, target.height)},
                           {0, 0, target.width, target.height});
    return g;
}

}  // namespace

PixelBox NeedleReach(gauge::PixelSize target, const Bitmap& picture, const NeedlePose& pose, bool black_transparent) {
    return Geometry(target, picture, pose, black_transparent).reach;
}

PixelBox DrawNeedle(Canvas& target, const Bitmap& picture, const NeedlePose& pose, bool black_transparent) {
    const NeedleGeometry g = Geometry({target.width, target.height}, picture, pose, black_transparent);
    if (g.reach.Empty()) return {};
    const double c = g.c, s = g.s, ox = g.ox, oy = g.oy;
    const double inverse_c = 1.0 / c, inverse_s = 1.0 / s;  // used only where they are finite
    const double x0 = g.ink_left, x1 = g.ink_right, y0 = g.ink_top, y1 = g.ink_bottom;
    const auto width_limit = static_cast<std::uint64_t>(g.ink_right - g.ink_left) << 32;
    const auto height_limit = static_cast<std::uint64_t>(g.ink_bottom - g.ink_top) << 32;
    const std::int64_t left_fixed = static_cast<std::int64_t>(g.ink_left) << 32, top_fixed = static_cast<std::int64_t>(g.ink_top) << 32;

    for (int y = g.reach.top; y < g.reach.bottom; ++y) {
        // Picture point of target pixel (x, y): u = o + R(-turn) * (x - pivot.x, y - pivot.y).
        const double dy = static_cast<double>(y) - pose.pivot.y;
        const double ux0 = ox + s * dy, uy0 = oy + c * dy;
        double from = -1e9, to = 1e9;
        Narrow(ux0, c, inverse_c, x0, x1, from, to);
        Narrow(uy0, -s, -inverse_s, y0, y1, from, to);
        if (from > to) continue;
        // One pixel of slack either way; the test below keeps every read inside, the reach every write.
        const int first_x = ClampToInt(std::floor(from) + pose.pivot.x - 1.0, g.reach.left, g.reach.right);
        const int end_x = ClampToInt(std::ceil(to) + pose.pivot.x + 2.0, g.reach.left, g.reach.right);
        Rgb* row = target.Row(y);
        // Along the row the picture point moves by a fixed step: walk it in
        // fixed point, 32 bits of fraction, so a pixel costs two additions.
        const double dx0 = static_cast<double>(first_x) - pose.pivot.x;
        const double ux_first = ux0 + c * dx0, uy_first = uy0 - s * dx0;
        if (!(std::fabs(ux_first) < kFixedLimit && std::fabs(uy_first) < kFixedLimit)) continue;
        std::int64_t fx = static_cast<std::int64_t>(ux_first * kFixedOne), fy = static_cast<std::int64_t>(uy_first * kFixedOne);
        const std::int64_t step_x = static_cast<std::int64_t>(c * kFixedOne), step_y = static_cast<std::int64_t>(-s * kFixedOne);
        for (int x = first_x; x < end_x; ++x, fx += step_x, fy += step_y) {
            // A negative point wraps to a large unsigned one: one comparison per axis.
            const bool inside = (static_cast<std::uint64_t>(fx - left_fixed) < width_limit) & (static_cast<std::uint64_t>(fy - top_fixed) < height_limit);
            const int ix = inside ? static_cast<int>(fx >> 32) : 0, iy = inside ? static_cast<int>(fy >> 32) : 0;
            const Rgb colour = picture.At(ix, iy) & (inside ? ~Rgb{0} : Rgb{0});
            // Outside the picture, and a transparent black, keep what is below;
            // the select is arithmetic, so it never mispredicts.
            const bool below = (!inside) | (black_transparent & (colour == 0));
            const Rgb keep = below ? ~Rgb{0} : Rgb{0};
            row[x] = (row[x] & keep) | colour;
        }
    }
    return g.reach;
}

}  // namespace host
