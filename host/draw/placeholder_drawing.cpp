/*
 * Paints a hatched, labelled box into a canvas of its own, then copies that onto the target. Fill,
 * stripes and border go down first, then for each label line a dark strip and its letters, so each
 * step covers the one before. The same default text size fits, spaces and draws the lines.
 */
#include "placeholder_drawing.h"

#include <algorithm>

#include "blit.h"
#include "text.h"

namespace host {
namespace {

constexpr Rgb kFill = 0x24231F;
constexpr Rgb kHatch = 0x5C4A1C;
constexpr Rgb kBorder = 0xD8A437;
constexpr Rgb kLabel = 0xF4E6C0;
constexpr Rgb kLabelBack = 0x18170F;
constexpr int kHatchPitch = 6;  // pixels between the stripes, along a row
constexpr int kMargin = 3;      // between the border and the label

}  // namespace

std::vector<std::string> PlaceholderLines(std::string_view label, int width) {
    std::vector<std::string> lines;
    while (!label.empty()) {
        const std::size_t bang = label.find('!');
        // The '!' stays with the piece it ends: "Panel!Speed" gives "Panel!" and "Speed", each
        // then fitted to the width separately.
        const std::size_t end = bang == std::string_view::npos ? label.size() : bang + 1;
        for (std::string& line : FitLines(label.substr(0, end), width)) lines.push_back(std::move(line));
        label.remove_prefix(end);
    }
    return lines;
}

void DrawPlaceholder(Canvas& canvas, gauge::PixelPoint at, gauge::PixelSize size, std::string_view label) {
    if (size.width <= 0 || size.height <= 0) return;
    // Drawn into a picture of the box's own, so that nothing reaches past it.
    Canvas box(size.width, size.height, kFill);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // The border is tested first, so stripes never break it. Equal x + y runs diagonally:
            // row 1 is striped at x = 5, 11 and so on.
            const bool edge = x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1;
            if (edge) box.At(x, y) = kBorder;
            else if ((x + y) % kHatchPitch == 0) box.At(x, y) = kHatch;
        }
    // Each line on a dark strip, inside the border.
    const auto back = [&](int left, int top, int width, int height) {
        for (int y = std::max(top, 1); y < std::min(top + height, size.height - 1); ++y)
            for (int x = std::max(left, 1); x < std::min(left + width, size.width - 1); ++x) box.At(x, y) = kLabelBack;
    };
    // A box 6 pixels wide or less would leave no room, so the width is held at 1.
    const int inner = std::max(size.width - 2 * kMargin, 1);
    const int line_height = LineHeight();
    int top = kMargin;
    for (const std::string& line : PlaceholderLines(label, inner)) {
        back(kMargin - 1, top, TextWidth(line) + 2, line_height);
        DrawText(box, kMargin, top, line, kLabel);
        top += line_height;
    }
    CopyCanvas(canvas, box, at.x, at.y);
}

}  // namespace host
