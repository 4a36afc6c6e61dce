#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "rgb.h"

namespace art {

using Palette = std::vector<Rgb>;

// Collects distinct colours; each group of art has a fixed palette size the
// panel host expects, so build() insists on the exact count.
class PaletteBuilder {
public:
    // Returns the index the colour was given.
    std::uint8_t add(Rgb colour);
    // count evenly spaced colours along the straight line from -> to, both ends included.
    void add_ramp(Rgb from, Rgb to, int count);
    // count colours spread over a polyline through stops, by equal length in RGB.
    void add_path(std::initializer_list<Rgb> stops, int count);

    std::size_t size() const { return colours_.size(); }
    Palette build(std::size_t exact_count) const;

private:
    Palette colours_;
};

std::uint8_t index_of(const Palette& palette, Rgb colour);

// Palette entries a quantiser may choose from.
using IndexSet = std::vector<std::uint8_t>;
IndexSet all_but_black(const Palette& palette);
IndexSet indexes_of(const Palette& palette, std::initializer_list<Rgb> colours);
// The `count` entries from `first` on: a ramp the builder added in one piece.
IndexSet index_range(int first, int count);

std::uint8_t nearest_index(const Palette& palette, const IndexSet& allowed, Colour colour);

}  // namespace art
