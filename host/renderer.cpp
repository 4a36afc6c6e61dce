/*
 * Turns a gauge's element records into a flat list of draw steps, carries those steps out on the
 * gauge's own picture, and lays finished pictures onto a panel. Planning is kept apart from
 * drawing so that a new plan can be compared with the one last drawn, and pixels are touched only
 * when they differ. The plan, the last steps and their valid flag live in the placement and carry
 * over between draws. Composing a panel plans nothing, so a change shows there only after
 * DrawGauge has run.
 */
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "blit.h"
#include "moving_image_drawing.h"
#include "needle_drawing.h"
#include "picture_scaler.h"

namespace host {
namespace {

DrawStep PictureStep(const ElementRecord& record, const Bitmap* picture) {
    // Only the root is opaque: it is the gauge's background.
    return {.kind = record.depth == 0 ? DrawKind::kOpaque : DrawKind::kKeyed,
            .picture = picture,
            .x = record.element->position.x,
            .y = record.element->position.y};
}

// The cast holds only for a header that begins a NeedleElement; Plan calls this for kNeedle alone.
DrawStep NeedleStep(const ElementRecord& record) {
    const auto& needle = *reinterpret_cast<const gauge::NeedleElement*>(record.element);
    const gauge::PixelPoint pivot = needle.header.position;
    // A needle without a scale keeps the direction its picture is drawn in.
    const double direction = needle.scale_size == 0
                                 ? PointDirection(needle.header.offset, needle.tip)
                                 : ScaleDirection(std::span(needle.scale, needle.scale_size), pivot, record.value);
    // Two pivots go into the step: x and y are the turning point on the gauge, pivot_x and pivot_y
    // the same point inside the needle's picture.
    return {.kind = DrawKind::kNeedle,
            .picture = record.pictures.front(),
            .x = pivot.x,
            .y = pivot.y,
            .pivot_x = needle.header.offset.x,
            .pivot_y = needle.header.offset.y,
            .tip_x = needle.tip.x,
            .tip_y = needle.tip.y,
            .direction = direction};
}

DrawStep MovingImageStep(const ElementRecord& record) {
    const auto& moving = *reinterpret_cast<const gauge::MovingImageElement*>(record.element);
    // Both pictures are dereferenced here, so the record must hold a strip and then a mask,
    // neither null.
    const Bitmap& strip = *record.pictures[0];
    const Bitmap& mask = *record.pictures[1];
    return {.kind = DrawKind::kMovingImage,
            .picture = &strip,
            .mask = &mask,
            .x = moving.header.position.x,
            .y = moving.header.position.y,
            .offset = StripOffset(strip.height, mask.height, record.value, moving.min_value, moving.max_value)};
}

// One pass suffices because a parent's record comes before those of its subtree. With depths 0, 1,
// 2, 2, 1 and the second record hidden, both depth 2 records are skipped and the last is judged by
// its own flag.
void Plan(const GaugePlacement& placement, std::vector<DrawStep>& steps) {
    steps.clear();
    int hidden_below = -1;  // depth of the hidden element whose subtree is being skipped
    for (const ElementRecord& record : placement.elements) {
        if (hidden_below >= 0 && record.depth > hidden_below) continue;
        hidden_below = -1;
        const gauge::ElementHeader& element = *record.element;
        if (element.image_flags & gauge::kImageHidden) {
            hidden_below = record.depth;
            continue;
        }
        switch (element.kind) {
            case gauge::kStaticImage: steps.push_back(PictureStep(record, record.pictures.front())); break;
            case gauge::kIcon: {
                const auto& icon = *reinterpret_cast<const gauge::IconElement*>(&element);
                // An icon showing nothing adds no step, yet its children are still planned, since
                // hidden_below stays unset.
                if (const auto index = IconPictureIndex(icon.mode, record.pictures.size(), record.value))
                    steps.push_back(PictureStep(record, record.pictures[*index]));
                break;
            }
            case gauge::kNeedle: steps.push_back(NeedleStep(record)); break;
            case gauge::kMovingImage: steps.push_back(MovingImageStep(record)); break;
            default: break;
        }
    }
}

void Carry(Canvas& canvas, const DrawStep& step) {
    switch (step.kind) {
        case DrawKind::kOpaque: BlitOpaque(canvas, *step.picture, step.x, step.y); break;
        case DrawKind::kKeyed: BlitKeyed(canvas, *step.picture, step.x, step.y); break;
        case DrawKind::kNeedle:
            DrawNeedle(canvas, *step.picture,
                       {.pivot = {step.x, step.y}, .picture_pivot = {step.pivot_x, step.pivot_y}, .tip = {step.tip_x, step.tip_y}, .direction = step.direction});
            break;
        case DrawKind::kMovingImage: DrawMovingImage(canvas, *step.picture, *step.mask, {step.x, step.y}, step.offset); break;
    }
}

// Only an opaque step can spare the black fill. On a canvas 100 wide, a picture 100 wide at x = -5
// ends at 95 and does not cover it.
bool CoversCanvas(const DrawStep& step, const Canvas& canvas) {
    return step.kind == DrawKind::kOpaque && step.x <= 0 && step.y <= 0 && step.x + step.picture->width >= canvas.width &&
           step.y + step.picture->height >= canvas.height;
}

}  // namespace

std::optional<std::size_t> IconPictureIndex(std::uint32_t mode, std::size_t picture_count, double value) {
    if (picture_count == 0) return std::nullopt;
    if (mode != 0) return 0;
    // Written as a negation so that NaN is turned away too. Exactly -0.5 is also refused, as
    // lround would take it to -1, while -0.4 gives picture 0.
    if (!(value > -0.5)) return std::nullopt;
    const double last = static_cast<double>(picture_count - 1);
    // Capping before rounding keeps huge values and infinity away from lround. With three
    // pictures, 1.5 and 7.0 both give index 2.
    return static_cast<std::size_t>(std::lround(value < last ? value : last));
}

bool DrawGauge(GaugePlacement& placement) {
    DrawList& drawn = placement.drawn;
    Plan(placement, drawn.planned);
    // Equal steps count only while valid is set; otherwise an empty plan would match a still empty
    // list and the picture would never be filled.
    if (drawn.valid && drawn.planned == drawn.steps) return false;
    Canvas& canvas = placement.picture;
    // What the background does not cover (a hidden background, say) starts black.
    if (drawn.planned.empty() || !CoversCanvas(drawn.planned.front(), canvas)) std::fill(canvas.pixels.begin(), canvas.pixels.end(), Rgb{0});
    for (const DrawStep& step : drawn.planned) Carry(canvas, step);
    // Swapping hands the old list's storage to the next Plan, which clears it before use.
    std::swap(drawn.steps, drawn.planned);
    drawn.valid = true;
    return true;
}

Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, int width, int height, Rgb background) {
    Canvas panel(width, height, background);
    for (const auto& placement : placements) {
        if (!placement->Live()) continue;
        const gauge::PixelSize size = placement->DrawnSize();
        // Equal sizes skip the scaler, so the picture is copied from where it lies.
        if (size.width == placement->picture.width && size.height == placement->picture.height)
            CopyCanvas(panel, placement->picture, placement->at.x, placement->at.y);
        else
            CopyCanvas(panel, ScalePicture(placement->picture, size.width, size.height), placement->at.x, placement->at.y);
    }
    return panel;
}

// Measured from the panel's origin, not from the leftmost gauge: one at x = 10, 200 wide, and one
// at x = 150, 100 wide, give a width of 250. No live gauge gives 0 by 0.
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
