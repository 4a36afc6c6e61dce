/*
 * Checks glyph grids once, then measures, queries and draws text from them. Because the
 * constructor rejects empty and uneven rows, the later functions can index a glyph by its first
 * row's width. Both draw_text overloads go through for_each_ink, which handles spacing and spaces,
 * and differ only in how they store a pixel.
 */
#include "pixel_font.h"

#include <stdexcept>

namespace art {

// The private constructor takes height first. Passing width twice sets the space width and also
// demands that width of every glyph.
PixelFont::PixelFont(int width, int height, Glyphs glyphs) : PixelFont(height, width, std::move(glyphs), width) {}

PixelFont PixelFont::proportional(int height, int space_width, Glyphs glyphs) {
    // The final 0 switches off the fixed-width test; rows must still match within each glyph.
    return PixelFont(height, space_width, std::move(glyphs), 0);
}

PixelFont::PixelFont(int height, int space_width, Glyphs glyphs, int monospaced_width)
    : height_(height), space_width_(space_width), glyphs_(std::move(glyphs)) {
    for (const auto& [c, rows] : glyphs_) {
        // This must pass before rows.front() is used, and it only proves there is a row if the
        // height is positive.
        if (int(rows.size()) != height_) {
            throw std::logic_error(std::string("glyph '") + c + "' has the wrong number of rows");
        }
        const std::size_t glyph_width = rows.front().size();
        for (std::string_view row : rows) {
            if (row.size() != glyph_width || row.empty() || row.find_first_not_of(".#") != std::string_view::npos ||
                (monospaced_width > 0 && int(row.size()) != monospaced_width)) {
                throw std::logic_error(std::string("glyph '") + c + "' has a malformed row");
            }
        }
        width_ = std::max(width_, int(glyph_width));
    }
}

int PixelFont::glyph_width(char c) const {
    // A space needs no entry in glyphs_; its width comes from the font.
    if (c == ' ') {
        return space_width_;
    }
    const auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        throw std::out_of_range(std::string("no glyph for '") + c + "'");
    }
    return int(it->second.front().size());
}

int PixelFont::text_width(std::string_view text) const {
    int width = 0;
    for (char c : text) {
        width += advance(c);
    }
    // Each advance includes a blank column, and the one after the last character is taken off:
    // three glyphs 5 wide give 18 - 1 = 17.
    return text.empty() ? 0 : width - 1;
}

bool PixelFont::ink(char c, int x, int y) const {
    const auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        throw std::out_of_range(std::string("no glyph for '") + c + "'");
    }
    // Positions outside the glyph count as blank, while a character without a glyph throws.
    if (x < 0 || y < 0 || x >= glyph_width(c) || y >= height_) {
        return false;
    }
    return it->second[std::size_t(y)][std::size_t(x)] == '#';
}

std::string PixelFont::characters() const {
    std::string out;
    // The map is sorted by key, so the characters come out in ascending order.
    for (const auto& entry : glyphs_) {
        out += entry.first;
    }
    return out;
}

void for_each_ink(const PixelFont& font, int x, int y, std::string_view text,
                  const std::function<void(int, int)>& ink_at) {
    for (char c : text) {
        // ink throws for a space that has no glyph, so spaces are skipped here and only move x
        // below.
        if (c != ' ') {
            for (int gy = 0; gy < font.height(); ++gy) {
                for (int gx = 0; gx < font.glyph_width(c); ++gx) {
                    if (font.ink(c, gx, gy)) {
                        ink_at(x + gx, y + gy);
                    }
                }
            }
        }
        // x is a by-value copy that serves as the pen position. A character without a glyph throws
        // when reached, after the text before it has been reported.
        x += font.advance(c);
    }
}

void draw_text(IndexedBitmap& bitmap, const PixelFont& font, int x, int y, std::string_view text, std::uint8_t index) {
    for_each_ink(font, x, y, text, [&](int px, int py) {
        if (bitmap.contains(px, py)) {
            bitmap.set(px, py, index);
        }
    });
}

void draw_text(RgbImage& image, const PixelFont& font, int x, int y, std::string_view text, Rgb colour) {
    for_each_ink(font, x, y, text, [&](int px, int py) {
        if (image.contains(px, py)) {
            image.set(px, py, colour);
        }
    });
}

}  // namespace art
