#include "pictures/kivo_set_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/draw.h"
#include "core/palette.h"
#include "core/pixel_font.h"

namespace art {
namespace {

constexpr int palette_size = 118;
constexpr int narrow_window = 13;
constexpr int wide_window = 15;
constexpr int window_height = 13;

// The first row of a drum window that its figure covers, upper on a tie.
constexpr int figure_row_in_window(int figure_height) { return (window_height - figure_height) / 2; }

struct WindowGroup {
    const char* label;
    PixelRect windows[4];
    int comma_after;  // index of the window the decimal comma follows
};

constexpr PixelRect wide_at(int x, int y) { return PixelRect::at(x, y, wide_window, window_height); }
constexpr PixelRect narrow_at(int x, int y) { return PixelRect::at(x, y, narrow_window, window_height); }

constexpr WindowGroup groups[4] = {
    {"ADF1", {wide_at(8, 16), narrow_at(26, 16), narrow_at(42, 16), narrow_at(68, 16)}, 2},
    {"ADF2", {wide_at(98, 16), narrow_at(116, 16), narrow_at(132, 16), narrow_at(158, 16)}, 2},
    {"VOR1", {wide_at(8, 51), narrow_at(26, 51), narrow_at(52, 51), narrow_at(68, 51)}, 1},
    {"VOR2", {wide_at(98, 51), narrow_at(116, 51), narrow_at(142, 51), narrow_at(158, 51)}, 1},
};

constexpr Rgb panel{60, 61, 65};
constexpr Rgb panel_shadow{30, 30, 33};
constexpr Rgb panel_highlight{98, 99, 104};
constexpr Rgb lettering{214, 214, 210};
constexpr Rgb drum{42, 42, 45};
constexpr Rgb figure{246, 246, 242};

Palette kivo_palette() {
    PaletteBuilder p;
    p.add(black);
    for (Rgb c : {panel, panel_shadow, panel_highlight, lettering, drum, figure}) {
        p.add(c);
    }
    // Spare shades keep the file layout the host expects.
    p.add_path({{12, 12, 14}, {128, 129, 134}, {254, 254, 254}}, palette_size - int(p.size()));
    return p.build(palette_size);
}

// A groove cut across the panel: shadow line with a highlight under it.
void groove(IndexedBitmap& b, PixelRect line, bool horizontal) {
    const Palette& pal = b.palette();
    fill_rect(b, line, index_of(pal, panel_shadow));
    const PixelRect lit = horizontal ? PixelRect{line.left, line.top + 1, line.right, line.bottom + 1}
                                     : PixelRect{line.left + 1, line.top, line.right + 1, line.bottom};
    fill_rect(b, lit, index_of(pal, panel_highlight));
}

void decimal_comma(IndexedBitmap& b, int left, int baseline, std::uint8_t ink) {
    // A 2 x 2 point on the figures' baseline with a tail down to the left.
    for (auto [dx, dy] : {std::pair{0, -1}, {1, -1}, {0, 0}, {1, 0}, {1, 1}, {0, 2}}) {
        b.set(left + dx, baseline + dy, ink);
    }
}

IndexedBitmap background() {
    IndexedBitmap b(180, 70, kivo_palette());
    const Palette& pal = b.palette();
    const auto shadow = index_of(pal, panel_shadow);
    const auto highlight = index_of(pal, panel_highlight);
    const auto ink = index_of(pal, lettering);

    fill(b, index_of(pal, panel));
    // Raised panel edge.
    fill_rect(b, {0, 0, 180, 1}, highlight);
    fill_rect(b, {0, 0, 1, 70}, highlight);
    fill_rect(b, {0, 69, 180, 70}, shadow);
    fill_rect(b, {179, 0, 180, 70}, shadow);
    // Grooves split the panel into one field per receiver.
    groove(b, {3, 35, 177, 36}, true);
    groove(b, {89, 3, 90, 67}, false);

    for (const WindowGroup& g : groups) {
        const PixelRect first = g.windows[0];
        const PixelRect last = g.windows[3];
        const int label_width = panel_font().text_width(g.label);
        const int label_x = (first.left + last.right - label_width) / 2;
        draw_text(b, panel_font(), label_x, first.top - 11, g.label, ink);

        for (const PixelRect& w : g.windows) {
            fill_rect(b, w, 0);
            recess(b, w, shadow, highlight);
        }
        const PixelRect before = g.windows[g.comma_after];
        const PixelRect after = g.windows[g.comma_after + 1];
        const int comma_left = (before.right + after.left) / 2;
        // On the figures' baseline.
        const int baseline = before.top + figure_row_in_window(panel_font().height()) + panel_font().height() - 1;
        decimal_comma(b, comma_left, baseline, ink);
    }
    return b;
}

// Where the host shows entry k of a strip of `count` entries: the window's
// top row lies k / (count - 1) of the strip's travel down, rounded (the drum
// tests hold this to the host's own placement).
int window_top(int height, int count, int k) {
    return static_cast<int>(std::lround(static_cast<double>(k) * (height - window_height) / (count - 1)));
}

// The rows that entry k's window shows and no other entry's window does. The
// narrow strip's entries lie 98 / 9 rows apart, so neighbouring windows share
// two or three rows.
struct RowSpan {
    int first;
    int end;
};

RowSpan own_rows(int height, int count, int k) {
    RowSpan own{window_top(height, count, k), window_top(height, count, k) + window_height};
    if (k > 0) own.first = std::max(own.first, window_top(height, count, k - 1) + window_height);
    if (k + 1 < count) own.end = std::min(own.end, window_top(height, count, k + 1));
    return own;
}

// A figure's top row: within its entry's own rows, as near the middle of the
// window as they allow. The panel font is short enough that every figure sits
// at the same row of its window.
int figure_top(int height, int count, int k, int figure_height) {
    const RowSpan own = own_rows(height, count, k);
    if (own.end - own.first < figure_height) {
        throw std::logic_error("drum figure " + std::to_string(k) + " is taller than the rows only its window shows");
    }
    const int centred = window_top(height, count, k) + figure_row_in_window(figure_height);
    return std::clamp(centred, own.first, own.end - figure_height);
}

IndexedBitmap strip(int width, int height, int first, int count) {
    IndexedBitmap b(width, height, kivo_palette());
    fill(b, index_of(b.palette(), drum));
    const PixelFont& font = panel_font();
    for (int k = 0; k < count; ++k) {
        const std::string text = std::to_string(first + k);
        const int x = (width - font.text_width(text)) / 2;
        draw_text(b, font, x, figure_top(height, count, k, font.height()), text, index_of(b.palette(), figure));
    }
    return b;
}

IndexedBitmap mask(int width) { return IndexedBitmap(width, window_height, kivo_palette()); }

}  // namespace


std::vector<ArtFile> kivo_set_art() {
    return {
        bitmap_file("kivo-set/art/0x1000-background.bmp", background()),
        bitmap_file("kivo-set/art/0x2000-narrow-strip.bmp", strip(narrow_window, 111, 0, 10)),
        bitmap_file("kivo-set/art/0x2003-narrow-mask.bmp", mask(narrow_window)),
        bitmap_file("kivo-set/art/0x3000-wide-strip.bmp", strip(wide_window, 189, 1, 17)),
        bitmap_file("kivo-set/art/0x3003-wide-mask.bmp", mask(wide_window)),
    };
}

}  // namespace art
