#include "pixel_font.h"

#include <stdexcept>

namespace art {

PixelFont::PixelFont(int width, int height, std::map<char, std::vector<std::string_view>> glyphs)
    : width_(width), height_(height), glyphs_(std::move(glyphs)) {
    for (const auto& [c, rows] : glyphs_) {
        if (int(rows.size()) != height_) {
            throw std::logic_error(std::string("glyph '") + c + "' has the wrong number of rows");
        }
        for (std::string_view row : rows) {
            if (int(row.size()) != width_ || row.find_first_not_of(".#") != std::string_view::npos) {
                throw std::logic_error(std::string("glyph '") + c + "' has a malformed row");
            }
        }
    }
}

int PixelFont::text_width(std::string_view text) const {
    return text.empty() ? 0 : int(text.size()) * advance() - 1;
}

bool PixelFont::ink(char c, int x, int y) const {
    const auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        throw std::out_of_range(std::string("no glyph for '") + c + "'");
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    return it->second[std::size_t(y)][std::size_t(x)] == '#';
}

std::string PixelFont::characters() const {
    std::string out;
    for (const auto& entry : glyphs_) {
        out += entry.first;
    }
    return out;
}

void draw_text(IndexedBitmap& bitmap, const PixelFont& font, int x, int y, std::string_view text, std::uint8_t index) {
    for (char c : text) {
        if (c != ' ') {
            for (int gy = 0; gy < font.height(); ++gy) {
                for (int gx = 0; gx < font.width(); ++gx) {
                    if (font.ink(c, gx, gy) && bitmap.contains(x + gx, y + gy)) {
                        bitmap.set(x + gx, y + gy, index);
                    }
                }
            }
        }
        x += font.advance();
    }
}

}  // namespace art
