#pragma once

#include <cstdint>
#include <vector>

namespace art {

// Smooth noise in [-1, 1]: random values on a square lattice `cell` pixels
// apart, blended with a smoothstep between lattice points, so it varies
// gently over about a cell and never flickers from pixel to pixel. Made
// with art::Random, so it is the same on every machine.
class ValueNoise {
public:
    ValueNoise(double width, double height, double cell, std::uint32_t seed);

    double at(double x, double y) const;

private:
    double lattice(int i, int j) const { return values_[std::size_t(j) * std::size_t(columns_) + std::size_t(i)]; }

    double cell_;
    int columns_;
    int rows_;
    std::vector<double> values_;
};

}  // namespace art
