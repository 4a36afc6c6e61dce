// The host's own text (captions, labels, the viewer's side bar): proportional,
// anti-aliased letters in DejaVu Sans. Text is UTF-8; a byte that starts no
// UTF-8 sequence is read as Latin-1, as older files write accents.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace host {

// Sizes are the em square's height in pixels.
inline constexpr int kTextSize = 12;       // captions, labels, a panel at its own size
inline constexpr int kLargeTextSize = 15;  // beside and under pictures shown zoomed

// The part of a canvas that text may touch: right and bottom excluded.
struct TextClip {
    int left = 0, top = 0;
    int right = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::max();
};

// A line of text is this tall, from the highest accent to the lowest descender.
int LineHeight(int size = kTextSize);
// From the left end of the first letter to the right end of the last.
int TextWidth(std::string_view text, int size = kTextSize);

// `text` broken into lines no wider than `width` pixels wherever the next
// letter would run over; a letter wider than `width` stands on a line alone.
std::vector<std::string> FitLines(std::string_view text, int width, int size = kTextSize);

// Draws `text` with the top-left corner of its line at (x, y), blended over
// the canvas in `colour`, clipped to the canvas and to `clip`.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb colour, int size = kTextSize, const TextClip& clip = {});

}  // namespace host
