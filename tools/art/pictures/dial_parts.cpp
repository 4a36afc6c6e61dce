/*
 * Builds a dial's face, marks and knob as scenes: functions that give the colour at a point, or
 * nothing where the part does not cover it, so parts can be layered. Each scene captures its
 * parameters by value and can outlive the call that made it.
 */
#include "pictures/dial_parts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace art {

double direction_from(double cx, double cy, double x, double y) {
    // Zero is straight up with y growing downward: a point to the right gives atan2(1, 0) = pi/2,
    // one to the left gives -pi/2, wrapped to 3 pi/2.
    const double a = std::atan2(x - cx, cy - y);
    return a < 0 ? a + 2 * pi : a;
}

Vec3 ray(double direction) { return {std::sin(direction), -std::cos(direction), 0}; }

Scene dial_face(double cx, double cy, double face_radius, double bezel_radius, double size, Colour face, const Material& bezel) {
    return [=](double x, double y) -> std::optional<Colour> {
        const double r = offset_from(cx, cy, x, y).distance;
        if (r > bezel_radius) return std::nullopt;
        if (r <= face_radius) return face * (1.04 - 0.04 * (x - y + size) / (2 * size));
        // The bezel: a rounded ring, its normal leaning outward on its outer half.
        const double across = (r - face_radius) / (bezel_radius - face_radius) * 2 - 1;
        const Vec3 out = ray(direction_from(cx, cy, x, y));
        // Runs from -1 at the face through 0 mid-ring to 1 at the outer edge; z then completes a
        // unit normal.
        const double lean = std::clamp(across, -1.0, 1.0);
        return shade(bezel, {out.x * lean, out.y * lean, std::sqrt(std::max(0.0, 1 - lean * lean))});
    };
}

Scene dial_marks(double cx, double cy, std::vector<DialMark> marks, Colour ink) {
    return [=, marks = std::move(marks)](double x, double y) -> std::optional<Colour> {
        const double dx = x - cx;
        const double dy = y - cy;
        for (const DialMark& m : marks) {
            const Vec3 u = ray(m.direction);
            // Distance along the mark's ray; it is negative behind the pivot, so a mark with a
            // positive `from` is not mirrored there.
            const double along = dx * u.x + dy * u.y;
            const double across = std::abs(dx * u.y - dy * u.x);
            if (along >= m.from && along <= m.to && across <= m.half_width) return ink;
        }
        return std::nullopt;
    };
}

Scene knurled_knob(double cx, double cy, double radius, const Material& plastic) {
    return [=](double x, double y) -> std::optional<Colour> {
        const auto [dx, dy, r] = offset_from(cx, cy, x, y);
        if (r > radius) return std::nullopt;
        const double t = r / radius;
        if (t > 0.78) {
            // Ridges all round, rounded off at the outside.
            const double ridge = std::cos(std::atan2(dy, dx) * 14);
            // Goes from 0 at 78% of the radius to 1 at the rim. The 14 ridges vary the brightness
            // between 0.64 and 1.
            const double edge = (t - 0.78) / 0.22;
            return shade(plastic, {dx / r * edge, dy / r * edge, 1.0}) * (0.82 + 0.18 * ridge);
        }
        // The normal leans toward the centre, so the cap shades as a shallow dish. Dividing by
        // radius, not r, keeps the centre point defined.
        return shade(plastic, {-dx / radius * 0.25, -dy / radius * 0.25, 1.0});
    };
}

}  // namespace art
