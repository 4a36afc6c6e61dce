#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "indexed_bitmap.h"

namespace art {

// Monospaced bitmap font; each glyph is a grid of '#' (ink) and '.' rows.
class PixelFont {
public:
    PixelFont(int width, int height, std::map<char, std::vector<std::string_view>> glyphs);

    int width() const { return width_; }
    int height() const { return height_; }
    // Glyph width plus the one blank column between glyphs.
    int advance() const { return width_ + 1; }
    int text_width(std::string_view text) const;

    bool has(char c) const { return glyphs_.contains(c); }
    bool ink(char c, int x, int y) const;
    std::string characters() const;

private:
    int width_;
    int height_;
    std::map<char, std::vector<std::string_view>> glyphs_;
};

// 5 x 7 capitals and digits: the panel's lettering and the frequency drums' figures.
const PixelFont& panel_font();

// Writes the ink of text with its top-left corner at (x, y); a space advances.
void draw_text(IndexedBitmap& bitmap, const PixelFont& font, int x, int y, std::string_view text, std::uint8_t index);

}  // namespace art
