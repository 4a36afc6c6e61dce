/*
 * Turns text, buttons and wrapped blocks into a list of strokes, and paints such a list onto a
 * canvas. SidebarWriter appends strokes and click areas in window coordinates, moving `y` down as
 * lines end; PaintStrokes later shifts them to the canvas and cuts them to a clip. Strokes are
 * painted in list order, so a background has to be added before the text on it. Measuring goes
 * through TextMeasures, which the caller owns and can keep between writers.
 */
#include "sidebar_writer.h"

#include <algorithm>

#include "text.h"
#include "viewer_palette.h"

namespace host {

int SidebarTextSize(int zoom) { return zoom >= 2 ? kLargeTextSize : kTextSize; }
int SidebarLineHeight(int zoom) { return LineHeight(SidebarTextSize(zoom)) + 2; }
int SidebarColumnWidth(int zoom) { return TextWidth("0", SidebarTextSize(zoom)); }
int SidebarWidth(int zoom) { return kSidebarColumns * SidebarColumnWidth(zoom) + 16; }

void FillRect(Canvas& canvas, const Rect& rect, Rgb colour) {
    // Both ends are held to the canvas, so a rectangle partly outside is cut and one of negative
    // size paints nothing.
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, canvas.height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, canvas.width); ++x) canvas.At(x, y) = colour;
}

std::vector<std::string> WrapWords(const std::string& text, int width, int size, int rest_width) {
    std::vector<std::string> lines;
    // The width allowed depends on whether a line has been finished yet, so it is asked anew after
    // each push; a `rest_width` of 0 or less means `width` throughout.
    const auto room = [&] { return lines.empty() || rest_width <= 0 ? width : rest_width; };
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        std::string word = text.substr(at, end - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (TextWidth(joined, size) <= room()) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // A word too wide alone is broken where it reaches the edge.
        while (TextWidth(word, size) > room()) {
            // Just the first piece is taken: the next line may be narrower, so the rest of the
            // word is measured again.
            const std::vector<std::string> pieces = FitLines(word, room(), size);
            // A word that cannot be split further is left too wide, as the loop would otherwise
            // not end.
            if (pieces.size() < 2) break;
            lines.push_back(pieces.front());
            word.erase(0, pieces.front().size());
        }
        line = word;
    }
    // Empty text still gives one empty line, so the result has at least one.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

Rect StrokeReach(const SidebarStroke& stroke) {
    if (stroke.text.empty()) return stroke.rect;
    constexpr int kMargin = 2;  // a letter may lean a little past where the text begins
    // The height comes from the text size because SidebarWriter::Text leaves the rectangle's
    // height at 0.
    return {stroke.rect.x - kMargin, stroke.rect.y, stroke.rect.width + 2 * kMargin, LineHeight(stroke.size)};
}

void PaintStrokes(Canvas& canvas, const std::vector<SidebarStroke>& strokes, int left, const Rect& clip) {
    // With `left` at 600, window column 610 is canvas column 10. Overlaps are tested in window
    // coordinates, and the shift is made when drawing.
    const Rect on_canvas{clip.x - left, clip.y, clip.width, clip.height};
    for (const SidebarStroke& stroke : strokes) {
        const Rect reach = StrokeReach(stroke);
        if (reach.x >= clip.x + clip.width || clip.x >= reach.x + reach.width || reach.y >= clip.y + clip.height || clip.y >= reach.y + reach.height)
            continue;
        if (stroke.text.empty()) {
            const int x0 = std::max(stroke.rect.x, clip.x), y0 = std::max(stroke.rect.y, clip.y);
            const int x1 = std::min(stroke.rect.x + stroke.rect.width, clip.x + clip.width), y1 = std::min(stroke.rect.y + stroke.rect.height, clip.y + clip.height);
            FillRect(canvas, {x0 - left, y0, x1 - x0, y1 - y0}, stroke.colour);
        } else {
            DrawText(canvas, stroke.rect.x - left, stroke.rect.y, stroke.text, stroke.colour, stroke.size,
                     {.left = on_canvas.x, .top = on_canvas.y, .right = std::min(stroke.rect.x + stroke.rect.width - left, on_canvas.x + on_canvas.width),
                      .bottom = on_canvas.y + on_canvas.height});
        }
    }
}

int TextMeasures::Width(const std::string& text, int size) {
    if (widths_.size() >= kMostKept) widths_.clear();
    const auto [at, made] = widths_.try_emplace({text, size}, 0);
    if (made) at->second = TextWidth(text, size);
    return at->second;
}

// The reference points into the map. Adding entries leaves it valid, but the clearing at the limit
// does not, so it must not be held across another call of Wrap.
const std::vector<std::string>& TextMeasures::Wrap(const std::string& text, int width, int size, int rest_width) {
    if (wraps_.size() >= kMostKept) wraps_.clear();
    const auto [at, made] = wraps_.try_emplace({text, width, size, rest_width});
    if (made) at->second = WrapWords(text, width, size, rest_width);
    return at->second;
}

SidebarWriter::SidebarWriter(std::vector<SidebarStroke>& strokes, int left, int height, int zoom, std::vector<SidebarButton>& buttons,
                             TextMeasures& measures)
    : strokes_(strokes),
      left_(left),
      height_(height),
      size_(SidebarTextSize(zoom)),
      line_height_(SidebarLineHeight(zoom)),
      advance_(SidebarColumnWidth(zoom)),
      buttons_(buttons),
      measures_(measures) {}

void SidebarWriter::Text(int column, const std::string& words, Rgb colour, int columns) {
    // An empty text would make a stroke that counts as a fill.
    if (words.empty()) return;
    const int x = left_ + column * advance_;
    // Stops half a column short, to stay clear of the next text. With columns 8 pixels wide, a
    // text given 5 columns is cut after 36 pixels, and one from column 0 to the edge after 396.
    const int right = std::min(x + columns * advance_ - advance_ / 2, left_ + kSidebarColumns * advance_);
    strokes_.push_back({.rect = {x, y, right - x, 0}, .colour = colour, .text = words, .size = size_});
}

int SidebarWriter::Button(int column, const std::string& label, std::function<void()> action, Rgb colour) {
    const int width = std::min(measures_.Width(label, size_) + 4, (kSidebarColumns - column) * advance_);
    const Rect rect{left_ + column * advance_ - 2, y, width, line_height_ - 2};  // rows of buttons two pixels apart
    Fill(rect, colour);
    Text(column, label, kViewerText);
    // Rounds up: with 8-pixel columns a button 34 pixels wide takes (34 + 4 + 7) / 8 = 5 columns.
    // The result may lie past the last column when the row is full. `y` stays, so more buttons can
    // follow on the same line.
    buttons_.push_back({rect, std::move(action), label});
    // The next free column, half a column clear of this button.
    return column + (width + advance_ / 2 + advance_ - 1) / advance_;
}

const std::vector<std::string>& SidebarWriter::WrappedLines(int column, const std::string& words) {
    const int width = (kSidebarColumns - column) * advance_ - advance_ / 2;
    // The later lines are narrower by the indent that Wrapped gives them, so they end at the same
    // right edge.
    return measures_.Wrap(words, width, size_, width - kIndent * advance_);
}

void SidebarWriter::Wrapped(int column, const std::string& words, Rgb colour, std::function<void()> action, Rgb row_colour) {
    const std::vector<std::string>& lines = WrappedLines(column, words);
    // One block for all its lines, clear of the next block by two pixels.
    const Rect block{left_ - 4, y - 1, kSidebarColumns * advance_ + 4, static_cast<int>(lines.size()) * line_height_};
    // The shading leaves a gap of two pixels, but the click area does not: three lines of 18
    // pixels are shaded for 52 and take clicks for 54.
    if (row_colour != 0) Fill({block.x, block.y, block.width, block.height - 2}, row_colour);
    if (action) buttons_.push_back({block, std::move(action), words});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Text(column + (i > 0 ? kIndent : 0), lines[i], colour);
        NextLine();
    }
}

}  // namespace host
