/*
 * Applies one integer dimming rule pixel by pixel, into a new bitmap for a picture and in place
 * for a canvas.
 */
#include "night_light.h"

#include <algorithm>

namespace host {
namespace {

constexpr Rgb kNightShare = 77;  // of 256

// Adding 255 before the division rounds up: 1 gives 332 / 256 = 1, 255 gives 77, 0 stays 0.
Rgb DimChannel(Rgb colour, int shift) { return (((colour >> shift) & 0xFF) * kNightShare + 255) / 256 << shift; }

}  // namespace

Rgb NightColour(Rgb colour) {
    // The dimming below rebuilds only the low 24 bits, so a clear pixel must leave first.
    if (IsClear(colour)) return colour;
    return DimChannel(colour, 16) | DimChannel(colour, 8) | DimChannel(colour, 0);
}

Bitmap NightPicture(const Bitmap& picture) {
    std::vector<Rgb> pixels(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), pixels.begin(), NightColour);
    return MakeBitmap(picture.width, picture.height, std::move(pixels));
}

// Not repeatable: a second call dims again, 255 to 77 and then 24.
void DimToNight(Canvas& canvas) { std::transform(canvas.pixels.begin(), canvas.pixels.end(), canvas.pixels.begin(), NightColour); }

}  // namespace host
