#include "sidebar_writer.h"

#include <algorithm>

#include "text.h"

namespace host {

int SidebarTextSize(int zoom) { return zoom >= 2 ? kLargeTextSize : kTextSize; }
int SidebarLineHeight(int zoom) { return LineHeight(SidebarTextSize(zoom)) + 2; }
int SidebarColumnWidth(int zoom) { return TextWidth("0", SidebarTextSize(zoom)); }
int SidebarWidth(int zoom) { return kSidebarColumns * SidebarColumnWidth(zoom) + 16; }

void FillRect(Canvas& canvas, const Rect& rect, Rgb colour) {
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, canvas.height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, canvas.width); ++x) canvas.At(x, y) = colour;
}

std::vector<std::string> WrapWords(const std::string& text, int width, int size, int rest_width) {
    std::vector<std::string> lines;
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
            const std::vector<std::string> pieces = FitLines(word, room(), size);
            if (pieces.size() < 2) break;
            lines.push_back(pieces.front());
            word.erase(0, pieces.front().size());
        }
        line = word;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

SidebarWriter::SidebarWriter(Canvas& canvas, int left, int zoom, std::vector<SidebarButton>& buttons)
    : canvas_(canvas),
      left_(left),
      size_(SidebarTextSize(zoom)),
      line_height_(SidebarLineHeight(zoom)),
      advance_(SidebarColumnWidth(zoom)),
      buttons_(buttons) {}

void SidebarWriter::Text(int column, const std::string& words, Rgb colour, int columns) {
    const int x = left_ + column * advance_;
    DrawText(canvas_, x, y, words, colour, size_, {.right = std::min(x + columns * advance_ - advance_ / 2, left_ + kSidebarColumns * advance_)});
}

int SidebarWriter::Button(int column, const std::string& label, std::function<void()> action, Rgb colour) {
    const int width = std::min(TextWidth(label, size_) + 4, (kSidebarColumns - column) * advance_);
    const Rect rect{left_ + column * advance_ - 2, y, width, line_height_ - 2};  // rows of buttons two pixels apart
    FillRect(canvas_, rect, colour);
    Text(column, label, 0xD8D8D8);
    buttons_.push_back({rect, std::move(action), label});
    // The next free column, half a column clear of this button.
    return column + (width + advance_ / 2 + advance_ - 1) / advance_;
}

void SidebarWriter::Wrapped(int column, const std::string& words, Rgb colour, std::function<void()> action, Rgb row_colour) {
    constexpr int kIndent = 2;  // columns the lines after the first stand in
    const int width = (kSidebarColumns - column) * advance_ - advance_ / 2;
    const std::vector<std::string> lines = WrapWords(words, width, size_, width - kIndent * advance_);
    // One block for all its lines, clear of the next block by two pixels.
    const Rect block{left_ - 4, y - 1, kSidebarColumns * advance_ + 4, static_cast<int>(lines.size()) * line_height_};
    if (row_colour != 0) FillRect(canvas_, {block.x, block.y, block.width, block.height - 2}, row_colour);
    if (action) buttons_.push_back({block, std::move(action), words});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Text(column + (i > 0 ? kIndent : 0), lines[i], colour);
        NextLine();
    }
}

}  // namespace host
