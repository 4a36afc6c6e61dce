#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>

namespace art {

// One palette entry as stored in the file.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr auto operator<=>(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black{0, 0, 0};

// Unquantised colour used while shading; channels in 0..255.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    static constexpr Colour from(Rgb c) { return {double(c.r), double(c.g), double(c.b)}; }

    friend constexpr Colour operator*(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
    friend constexpr Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
};

// Straight blend: t = 0 gives a, t = 1 gives b.
constexpr Colour mix(Colour a, Colour b, double t) { return a * (1.0 - t) + b * t; }

// Each channel rounded to the nearest stored level, held to 0..255.
inline Rgb to_rgb(Colour c) {
    const auto channel = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace art
