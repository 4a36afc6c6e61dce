#include "pictures/panel_surface.h"

#include <cmath>

#include "core/random.h"
#include "core/value_noise.h"

namespace art {
namespace {

// A dull blue-grey close to the panel file's own background colour.
constexpr Colour paint{50, 55, 60};
// The sheet's edges are folded over: lit along the top and left, in shadow
// along the bottom and right.
constexpr double fold = 2.0;

double edge_light(double x, double y, double w, double h) {
    if (x < fold || y < fold) {
        return x < w - fold && y < h - fold ? 1.18 : 1.0;
    }
    if (x > w - fold || y > h - fold) {
        return 0.72;
    }
    return 1.0;
}

}  // namespace

// Lighter toward the upper left, where the light comes from; the slow
// unevenness of sprayed paint; and a grain too faint to read as noise.
void paint_panel_surface(RgbImage& image) {
    const double w = image.width();
    const double h = image.height();
    const ValueNoise mottle(w, h, 23.0, 0x5EED0001u);
    const ValueNoise fine(w, h, 5.0, 0x5EED0002u);
    Random grain(0x5EED0003u);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double across = (x + 0.5) / w * 0.6 + (y + 0.5) / h * 0.4;  // 0 at the upper left, 1 at the lower right
            double k = 1.08 - 0.16 * across;
            k += 0.04 * mottle.at(x + 0.5, y + 0.5) + 0.02 * fine.at(x + 0.5, y + 0.5);
            k *= edge_light(x + 0.5, y + 0.5, w, h);
            const double speck = 0.9 * grain.symmetric();
            const Colour c = paint * k + Colour{speck, speck, speck};
            image.set(x, y, to_rgb(c));
        }
    }
}

}  // namespace art
