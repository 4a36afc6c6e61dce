#pragma once

#include <cmath>

namespace art {

// Half-open pixel rectangle: columns left..right-1, rows top..bottom-1.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr PixelRect at(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Rectangle with continuous edges, for shapes drawn by distance; pixel
// (x, y) spans [x, x+1) x [y, y+1).
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr Box around(PixelRect r, double margin = 0) {
        return Box{double(r.left), double(r.top), double(r.right), double(r.bottom)}.grown(margin);
    }
    // The box with `margin` more on every side.
    constexpr Box grown(double margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }
    constexpr double width() const { return right - left; }
    constexpr double height() const { return bottom - top; }
    // The pixels the box touches.
    PixelRect pixels() const {
        return {int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom))};
    }
};

// Where a point lies from a centre.
struct Offset {
    double dx = 0.0;
    double dy = 0.0;
    double distance = 0.0;
};

inline Offset offset_from(double cx, double cy, double x, double y) {
    return {x - cx, y - cy, std::hypot(x - cx, y - cy)};
}

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
};

constexpr double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 normalised(Vec3 v) {
    const double length = std::sqrt(dot(v, v));
    return length > 0 ? v * (1.0 / length) : Vec3{0, 0, 1};
}

inline constexpr double pi = 3.14159265358979323846;

}  // namespace art
