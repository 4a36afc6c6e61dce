/*
 * Fills a lattice with seeded random values and interpolates between the four points around a
 * position.
 */
#include "value_noise.h"

#include <algorithm>
#include <cmath>

#include "random.h"

namespace art {
namespace {

// Its slope is zero at 0 and 1, so neighbouring cells join without a crease.
double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

ValueNoise::ValueNoise(double width, double height, double cell, std::uint32_t seed)
    : cell_(cell), columns_(int(std::ceil(width / cell)) + 2), rows_(int(std::ceil(height / cell)) + 2) {
    Random random(seed);
    values_.resize(std::size_t(columns_) * std::size_t(rows_));
    for (double& v : values_) {
        v = random.symmetric();
    }
}

double ValueNoise::at(double x, double y) const {
    // Stops short of the last column so that i + 1 stays on the lattice: with 6 columns, u ends at
    // 4.999 and i at 4.
    const double u = std::clamp(x / cell_, 0.0, columns_ - 1.001);
    const double v = std::clamp(y / cell_, 0.0, rows_ - 1.001);
    const int i = int(u);
    const int j = int(v);
    const double s = smoothstep(u - i);
    const double t = smoothstep(v - j);
    const double top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * s;
    const double bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * s;
    return top + (bottom - top) * t;
}

}  // namespace art
