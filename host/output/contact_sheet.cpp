/*
 * Measures all the moments first, so that one cell size fits the widest picture or caption and the
 * tallest picture, then fills equal cells row by row.
 */
#include "contact_sheet.h"

#include <algorithm>

#include "blit.h"
#include "text.h"

namespace host {
namespace {

constexpr int kMargin = 10;
constexpr Rgb kSheet = 0x202020;
constexpr Rgb kCaption = 0xE8E8E8;

}  // namespace

Canvas MakeContactSheet(const std::vector<Moment>& moments, int columns) {
    if (moments.empty()) return Canvas();
    // At least 1, since it divides below; at most one column a moment, so none stays empty.
    columns = std::clamp(columns, 1, static_cast<int>(moments.size()));
    int cell_width = 0, picture_height = 0;
    for (const Moment& moment : moments) {
        cell_width = std::max({cell_width, moment.picture.width, TextWidth(moment.caption)});
        picture_height = std::max(picture_height, moment.picture.height);
    }
    const int cell_height = picture_height + 4 + LineHeight();
    // Rounded up: 7 moments in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(moments.size()) + columns - 1) / columns;
    Canvas sheet(kMargin + columns * (cell_width + kMargin), kMargin + rows * (cell_height + kMargin), kSheet);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Moment& moment = moments[i];
        const int left = kMargin + static_cast<int>(i % static_cast<std::size_t>(columns)) * (cell_width + kMargin);
        const int top = kMargin + static_cast<int>(i / static_cast<std::size_t>(columns)) * (cell_height + kMargin);
        CopyCanvas(sheet, moment.picture, left, top);
        // Placed below the tallest picture's height, so the captions of a row line up.
        DrawText(sheet, left, top + picture_height + 4, moment.caption, kCaption);
    }
    return sheet;
}

}  // namespace host
