// Where the host's text gets its letters. The Linux build renders them with
// FreeType from DejaVu Sans as they are first asked for; the Windows build,
// which has no FreeType, draws the same letters baked ahead of time.
#pragma once

#include <cstdint>
#include <span>

namespace host {

struct Glyph {
    int left = 0, top = 0;       // the picture's top-left corner from the pen, y up from the baseline
    int width = 0, height = 0;
    int advance = 0;             // pixels from this pen position to the next
    std::span<const std::uint8_t> coverage;  // width x height, 0 none to 255 full, top row first
};

struct FaceMetrics {
    int ascent = 0;   // pixels above the baseline that the face may reach
    int descent = 0;  // pixels below it
};

// `size` is the em square's height in pixels. Letters the font lacks come as
// its own stand-in; the glyph stays valid for the life of the program.
// Throws HostError when there is no font to draw with.
const Glyph& GlyphFor(char32_t code, int size);
int KerningBetween(char32_t left, char32_t right, int size);
FaceMetrics MetricsFor(int size);

}  // namespace host
