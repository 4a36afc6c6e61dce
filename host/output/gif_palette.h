// One frame of an animation in palette indices: its colours exactly when
// there are at most 256, else the 256 that libimagequant finds closest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gif_recorder.h"

namespace host {

struct IndexedFrame {
    std::vector<Rgb> colours;           // at most 256 entries
    int transparent = -1;               // the entry that lets the frame before show through, or -1
    std::vector<std::uint8_t> indices;  // one a pixel, top row first
};

// `pixels` as the recorder keeps them, kShowsThrough added to those the frame
// before already shows. Throws HostError beginning with `where`.
IndexedFrame IndexFrame(const std::vector<Rgb>& pixels, int width, int height, const std::string& where);

}  // namespace host
