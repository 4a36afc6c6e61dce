#include "renderer.h"

#include <algorithm>
#include <cmath>

#include "picture_scaler.h"

namespace host {
namespace {

void Blit(Canvas& target, const Bitmap& picture, int left, int top, bool opaque) {
    for (int y = 0; y < picture.height; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= target.height) continue;
        for (int x = 0; x < picture.width; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target.width) continue;
            const Rgb colour = picture.At(x, y);
            if (opaque || colour != 0) target.At(tx, ty) = colour;
        }
    }
}

// Mode 0 picks a picture by the value's nearest whole number, clamped to the
// pictures there are; a negative value draws nothing. Modes 1 and 2 show their first picture.
const Bitmap* IconPicture(const ElementRecord& record) {
    const auto& icon = *reinterpret_cast<const gauge::IconElement*>(record.element);
    if (icon.mode != 0) return record.pictures.front();
    const double value = record.value;
    if (!(value > -0.5)) return nullptr;
    const double last = static_cast<double>(record.pictures.size() - 1);
    const auto index = static_cast<std::size_t>(std::lround(value < last ? value : last));
    return record.pictures[index];
}

}  // namespace

void DrawGauge(GaugePlacement& placement) {
    Canvas& canvas = placement.picture;
    // A hidden element hides the elements below it as well.
    int hidden_below = -1;
    for (const ElementRecord& record : placement.elements) {
        if (hidden_below >= 0 && record.depth > hidden_below) continue;
        hidden_below = -1;
        const gauge::ElementHeader& element = *record.element;
        if (element.image_flags & gauge::kImageHidden) {
            hidden_below = record.depth;
            continue;
        }
        switch (element.kind) {
            case gauge::kStaticImage:
                Blit(canvas, *record.pictures.front(), element.position.x, element.position.y, record.depth == 0);
                break;
            case gauge::kIcon:
                if (const Bitmap* picture = IconPicture(record)) Blit(canvas, *picture, element.position.x, element.position.y, false);
                break;
            default: break;
        }
    }
}

Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, int width, int height, Rgb background) {
    Canvas panel(width, height, background);
    for (const auto& placement : placements) {
        if (!placement->Live()) continue;
        const gauge::PixelSize size = placement->DrawnSize();
        const bool own_size = size.width == placement->picture.width && size.height == placement->picture.height;
        const Canvas scaled = own_size ? Canvas() : ScalePicture(placement->picture, size.width, size.height);
        const Canvas& picture = own_size ? placement->picture : scaled;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (panel.Inside(placement->at.x + x, placement->at.y + y)) panel.At(placement->at.x + x, placement->at.y + y) = picture.At(x, y);
    }
    return panel;
}

gauge::PixelSize PanelExtent(const std::vector<std::unique_ptr<GaugePlacement>>& placements) {
    gauge::PixelSize extent{0, 0};
    for (const auto& placement : placements) {
        if (!placement->Live()) continue;
        const gauge::PixelSize size = placement->DrawnSize();
        extent.width = std::max(extent.width, placement->at.x + size.width);
        extent.height = std::max(extent.height, placement->at.y + size.height);
    }
    return extent;
}

}  // namespace host
