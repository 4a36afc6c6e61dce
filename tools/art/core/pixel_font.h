#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "indexed_bitmap.h"
#include "rgb_image.h"

namespace art {

// Bitmap font; each glyph is a grid of '#' (ink) and '.' rows, all rows of a
// glyph as long as the glyph is wide. Glyphs stand one blank column apart.
class PixelFont {
public:
    using Glyphs = std::map<char, std::vector<std::string_view>>;

    // Monospaced: every glyph `width` columns wide, and a space as wide as a glyph.
    PixelFont(int width, int height, Glyphs glyphs);
    // Proportional: each glyph as wide as its rows, a space `space_width` wide.
    static PixelFont proportional(int height, int space_width, Glyphs glyphs);

    // The widest glyph; the cell width of a monospaced font.
    int width() const { return width_; }
    int height() const { return height_; }
    int glyph_width(char c) const;
    // Glyph width plus the one blank column between glyphs.
    int advance(char c) const { return glyph_width(c) + 1; }
    int text_width(std::string_view text) const;

    bool has(char c) const { return glyphs_.contains(c); }
    bool ink(char c, int x, int y) const;
    std::string characters() const;

private:
    PixelFont(int height, int space_width, Glyphs glyphs, int monospaced_width);

    int width_ = 0;
    int height_;
    int space_width_;
    Glyphs glyphs_;
};

// 5 x 7 capitals and digits: the panel's lettering and the frequency drums' figures.
const PixelFont& panel_font();
// Proportional capitals and digits 7 rows high, narrower than the label
// font, for placards on the panel.
const PixelFont& placard_font();
// Proportional digits 6 rows high for the figures of a small dial.
const PixelFont& dial_font();

// Calls ink_at(x, y) for each inked pixel of text set with its top-left corner at (x, y).
void for_each_ink(const PixelFont& font, int x, int y, std::string_view text,
                  const std::function<void(int, int)>& ink_at);

// Writes the ink of text with its top-left corner at (x, y); a space advances.
void draw_text(IndexedBitmap& bitmap, const PixelFont& font, int x, int y, std::string_view text, std::uint8_t index);
void draw_text(RgbImage& image, const PixelFont& font, int x, int y, std::string_view text, Rgb colour);

}  // namespace art
