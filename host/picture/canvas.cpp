/*
 * Refuses a picture size past the host's limits; Canvas calls it before it allocates its pixels.
 */
#include "canvas.h"

#include <string>

#include "host_error.h"

namespace host {

void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t most_pixels) {
    // The sides are checked first, so the product cannot overflow 64 bits; a side of 0 passes.
    if (width >= 0 && height >= 0 && width <= kMostPictureSide && height <= kMostPictureSide && width * height <= most_pixels) return;
    throw HostError("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than the host makes (at most " +
                    std::to_string(kMostPictureSide) + " pixels a side and " + std::to_string(most_pixels) + " in all)");
}

}  // namespace host
