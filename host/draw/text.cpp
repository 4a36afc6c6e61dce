/*
 * Turns UTF-8 text into code points and sets their glyphs along a pen, to measure, break or draw a
 * line. Measuring and drawing share one layout routine, so a measured width matches what is drawn.
 * Line breaking steps with the same decoder, so it cuts only between letters.
 */
#include "text.h"

#include <algorithm>

#include "glyph_source.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of `text` at `at`, moving `at` past it.
char32_t NextCode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // Length 0 marks a byte that cannot start a sequence, such as a continuation byte; it falls
    // through to the Latin-1 branch.
    const int length = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3 : (first & 0xF8) == 0xF0 ? 4 : 0;
    char32_t code = length == 1 ? first : length == 2 ? first & 0x1F : length == 3 ? first & 0x0F : first & 0x07;
    // Checked before any following byte is read, so a sequence cut short by the end of the text
    // never reads past it.
    bool valid = length > 1 && at + static_cast<std::size_t>(length) <= text.size();
    for (int i = 1; valid && i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        valid = (next & 0xC0) == 0x80;
        code = code << 6 | (next & 0x3F);
    }
    // The smallest code each length may carry. C0 80 decodes to 0, below 0x80, so C0 is taken
    // alone as Latin-1 and 80 becomes the replacement.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 1) {
        ++at;
    } else if (valid && code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
        at += static_cast<std::size_t>(length);
    } else {
        // Latin-1, where the C1 controls have no letter.
        ++at;
        code = first >= 0xA0 ? first : kReplacement;
    }
    // Control characters, line breaks and tabs included, become the replacement, so 0 is never
    // returned and Lay can use it to mean "no letter yet".
    return code < 0x20 || code == 0x7F ? kReplacement : code;
}

// Calls `place(glyph, pen)` for each letter, the pen from the left end of the
// line, and gives where the pen ends. A first letter that reaches left of its
// pen (an underscore) moves right, so that no ink lies left of the line.
template <typename Place>
int Lay(std::string_view text, int size, Place&& place) {
    int pen = 0;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCode(text, at);
        const Glyph& glyph = GlyphFor(code, size);
        if (previous != 0) pen += KerningBetween(previous, code, size);
        else if (glyph.width > 0) pen = std::max(0, -glyph.left);
        place(glyph, pen);
        pen += glyph.advance;
        previous = code;
    }
    return pen;
}

// Weighted mean per channel, 127 added to round to nearest: 200 over 100 at coverage 128 gives
// 38427 / 255 = 150. Coverage 255 gives `over` exactly.
Rgb Blend(Rgb under, Rgb over, unsigned coverage) {
    const auto channel = [&](int shift) {
        const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
        return ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

int LineHeight(int size) {
    const FaceMetrics metrics = MetricsFor(size);
    return metrics.ascent + metrics.descent;
}

int TextWidth(std::string_view text, int size) {
    int right = 0;
    const int pen = Lay(text, size, [&](const Glyph& glyph, int at) {
        // Ink can end beyond the pen: a glyph at pen 0 with left 1, width 7 and advance 6 reaches
        // 8, so 8 is the width, not 6.
        if (glyph.width > 0) right = std::max(right, at + glyph.left + glyph.width);
    });
    return std::max(right, pen);
}

std::vector<std::string> FitLines(std::string_view text, int width, int size) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = at;
        NextCode(text, next);
        // Measured from the line's start each time, so kerning counts. The at > start test keeps
        // at least one letter on a line, without which a too narrow width would yield empty lines.
        if (at > start && TextWidth(text.substr(start, next - start), size) > width) {
            lines.emplace_back(text.substr(start, at - start));
            start = at;
        }
        at = next;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb colour, int size, const TextClip& clip) {
    const int left = std::max(clip.left, 0), top = std::max(clip.top, 0);
    const int right = std::min(clip.right, canvas.width), bottom = std::min(clip.bottom, canvas.height);
    if (left >= right || top >= bottom) return;
    const int baseline = y + MetricsFor(size).ascent;
    Lay(text, size, [&](const Glyph& glyph, int pen) {
        const int gx = x + pen + glyph.left, gy = baseline - glyph.top;
        // Starts at the first visible row: with top 0 and gy -3, rows 0 to 2 are skipped. Columns
        // are cut likewise, so no pixel outside the clip is touched.
        for (int row = std::max(0, top - gy); row < glyph.height && gy + row < bottom; ++row) {
            Rgb* line = canvas.Row(gy + row);
            const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
            for (int column = std::max(0, left - gx); column < glyph.width && gx + column < right; ++column)
                if (coverage[column] != 0) line[gx + column] = Blend(line[gx + column], colour, coverage[column]);
        }
    });
}

}  // namespace host
