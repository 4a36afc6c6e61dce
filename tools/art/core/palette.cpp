/*
 * Builds palettes of distinct colours and turns colours back into indexes. Entries keep the order
 * in which they were added, so that order fixes their indexes. Ramps are two-stop paths, and paths
 * hand each colour to add, so its duplicate and size checks cover them too. Index sets then limit
 * which entries nearest_index may pick for a shaded colour.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace art {
namespace {

double distance(Colour a, Colour b) {
    // Weighted so that shading steps in green (which the eye sees best) count most.
    const double dr = a.r - b.r;
    const double dg = a.g - b.g;
    const double db = a.b - b.b;
    // The square root is left out because distances are only compared. A difference of 10 costs
    // 400 in green, 300 in red and 200 in blue.
    return 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
}

}  // namespace

std::uint8_t PaletteBuilder::add(Rgb colour) {
    if (std::find(colours_.begin(), colours_.end(), colour) != colours_.end()) {
        throw std::logic_error("colour " + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                               std::to_string(colour.b) + " is already in the palette");
    }
    // Indexes are bytes, so entry 255 is the last that can be named.
    if (colours_.size() == 256) {
        throw std::logic_error("palette is full");
    }
    colours_.push_back(colour);
    return std::uint8_t(colours_.size() - 1);
}

void PaletteBuilder::add_ramp(Rgb from, Rgb to, int count) { add_path({from, to}, count); }

void PaletteBuilder::add_path(std::initializer_list<Rgb> stops, int count) {
    if (stops.size() < 2 || count < 2) {
        throw std::invalid_argument("a path needs two stops and two colours");
    }
    std::vector<Colour> points;
    std::vector<double> lengths{0.0};
    for (Rgb s : stops) {
        points.push_back(Colour::from(s));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Colour a = points[i - 1];
        const Colour b = points[i];
        // Each entry is the distance along the path from the first stop to that stop, so the last
        // entry is the whole length.
        lengths.push_back(lengths.back() + std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                                                     (a.b - b.b) * (a.b - b.b)));
    }
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 lands the last colour on the final stop. Stops (0,0,0), (100,0,0),
        // (100,50,0) with count 4 have lengths 0, 100, 150, so the colours fall at 0, 50, 100 and
        // 150; the third is exactly the middle stop.
        const double along = lengths.back() * i / (count - 1);
        std::size_t seg = 1;
        while (seg + 1 < points.size() && lengths[seg] < along) {
            ++seg;
        }
        const double span = lengths[seg] - lengths[seg - 1];
        // Two equal stops in a row make a segment of no length; the test avoids dividing by zero.
        const double t = span > 0 ? (along - lengths[seg - 1]) / span : 0.0;
        // Steps too fine for 8-bit channels round to the same colour and make add throw: black to
        // (2,0,0) in five steps gives 0.5 and 1, both stored as 1. Colours added before the throw
        // stay in the builder.
        add(to_rgb(mix(points[seg - 1], points[seg], std::clamp(t, 0.0, 1.0))));
    }
}

Palette PaletteBuilder::build(std::size_t exact_count) const {
    if (colours_.size() != exact_count) {
        throw std::logic_error("palette has " + std::to_string(colours_.size()) + " colours, expected " +
                               std::to_string(exact_count));
    }
    return colours_;
}

std::uint8_t index_of(const Palette& palette, Rgb colour) {
    const auto it = std::find(palette.begin(), palette.end(), colour);
    if (it == palette.end()) {
        throw std::logic_error("colour missing from palette");
    }
    return std::uint8_t(it - palette.begin());
}

IndexSet all_but_black(const Palette& palette) {
    IndexSet out;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Compares colours, not positions, so black is left out wherever it stands.
        if (palette[i] != black) {
            out.push_back(std::uint8_t(i));
        }
    }
    return out;
}

IndexSet indexes_of(const Palette& palette, std::initializer_list<Rgb> colours) {
    IndexSet out;
    for (Rgb c : colours) {
        out.push_back(index_of(palette, c));
    }
    return out;
}

IndexSet index_range(int first, int count) {
    IndexSet out;
    for (int i = 0; i < count; ++i) {
        // The sum is cut to a byte, so the range must end at 255 or below.
        out.push_back(std::uint8_t(first + i));
    }
    return out;
}

std::uint8_t nearest_index(const Palette& palette, const IndexSet& allowed, Colour colour) {
    if (allowed.empty()) {
        throw std::invalid_argument("no palette entries to choose from");
    }
    std::uint8_t best = allowed.front();
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::uint8_t i : allowed) {
        const double d = distance(Colour::from(palette.at(i)), colour);
        // The strict comparison lets the earlier entry of allowed win a tie, so the order of that
        // set can affect the picture.
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace art
