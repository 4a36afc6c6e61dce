#include "needle_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {
namespace {

// The turn from one direction to another taken the shorter way, in [-pi, pi].
double ShorterTurn(double from, double to) { return std::remainder(to - from, 2.0 * std::numbers::pi); }

// Narrows [from, to] to the d for which lo <= a + k * d < hi.
void Narrow(double a, double k, double lo, double hi, double& from, double& to) {
    if (std::fabs(k) < 1e-12) {
        if (!(a >= lo && a < hi)) to = from - 1.0;
        return;
    }
    double t0 = (lo - a) / k, t1 = (hi - a) / k;
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    to = std::min(to, t1);
}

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

void DrawNeedle(Canvas& target, const Bitmap& picture, const NeedlePose& pose) {
    if (picture.width <= 0 || picture.height <= 0 || target.width <= 0 || target.height <= 0) return;
    const gauge::PixelPoint pp = pose.picture_pivot;
    const double own = (pose.tip.x == pp.x && pose.tip.y == pp.y) ? 0.0 : PointDirection(pp, pose.tip);
    const double turn = std::isfinite(pose.direction) ? pose.direction - own : 0.0;
    const double c = std::cos(turn), s = std::sin(turn);
    const double w = picture.width, h = picture.height;
    // Pixel centres: the pivot pixel's centre stays where it is.
    const double ox = pp.x + 0.5, oy = pp.y + 0.5;
    const double py = pose.pivot.y + 0.5;

    // Rows the turned picture can reach, from its four corners.
    double top = INFINITY, bottom = -INFINITY;
    for (const double cx : {0.0, w})
        for (const double cy : {0.0, h}) {
            const double y = py + s * (cx - ox) + c * (cy - oy);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    const int first_row = ClampToInt(std::floor(top), 0, target.height);
    const int end_row = ClampToInt(std::ceil(bottom) + 1.0, 0, target.height);

    for (int y = first_row; y < end_row; ++y) {
        // Picture point of target pixel (x, y): u = o + R(-turn) * (x - pivot.x, y - pivot.y).
        const double dy = static_cast<double>(y) - pose.pivot.y;
        const double ux0 = ox + s * dy, uy0 = oy + c * dy;
        double from = -1e9, to = 1e9;
        Narrow(ux0, c, 0.0, w, from, to);
        Narrow(uy0, -s, 0.0, h, from, to);
        if (from > to) continue;
        // One pixel of slack either way; the test below keeps every read inside.
        const int first_x = ClampToInt(std::floor(from) + pose.pivot.x - 1.0, 0, target.width);
        const int end_x = ClampToInt(std::ceil(to) + pose.pivot.x + 2.0, 0, target.width);
        Rgb* row = target.Row(y);
        for (int x = first_x; x < end_x; ++x) {
            const double dx = static_cast<double>(x) - pose.pivot.x;
            const double ux = ux0 + c * dx, uy = uy0 - s * dx;
            if (!(ux >= 0.0 && ux < w && uy >= 0.0 && uy < h)) continue;
            const Rgb colour = picture.At(static_cast<int>(ux), static_cast<int>(uy));
            if (colour != 0) row[x] = colour;
        }
    }
}

}  // namespace host
