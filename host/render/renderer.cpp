#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "blit.h"
#include "moving_image_drawing.h"
#include "needle_drawing.h"
#include "picture_scaler.h"

namespace host {
namespace {

// Each step is filled field by field where it lies in the list: built
// elsewhere and copied in, or zeroed first, it would cost more than all the
// rest of an unchanged frame.
void SetPicture(DrawStep& step, const ElementRecord& record, const Bitmap* picture) {
    // Only the root is opaque: it is the gauge's background.
    step.kind = record.depth == 0 ? DrawKind::kOpaque : DrawKind::kKeyed;
    step.picture = picture;
    step.mask = nullptr;
    step.x = record.element->position.x;
    step.y = record.element->position.y;
    step.pivot_x = step.pivot_y = step.tip_x = step.tip_y = step.offset = 0;
    step.direction = 0.0;
}

void SetNeedle(DrawStep& step, const ElementRecord& record) {
    const auto& needle = *reinterpret_cast<const gauge::NeedleElement*>(record.element);
    const gauge::PixelPoint pivot = needle.header.position;
    step.kind = DrawKind::kNeedle;
    step.picture = record.pictures.front();
    step.mask = nullptr;
    step.x = pivot.x;
    step.y = pivot.y;
    step.pivot_x = needle.header.offset.x;
    step.pivot_y = needle.header.offset.y;
    step.tip_x = needle.tip.x;
    step.tip_y = needle.tip.y;
    step.offset = 0;
    // A needle without a scale keeps the direction its picture is drawn in.
    step.direction = record.scale.empty() ? PointDirection(needle.header.offset, needle.tip) : ScaleDirection(record.scale, pivot, record.value);
}

void SetMovingImage(DrawStep& step, const ElementRecord& record) {
    const auto& moving = *reinterpret_cast<const gauge::MovingImageElement*>(record.element);
    const Bitmap& strip = *record.pictures[0];
    const Bitmap& mask = *record.pictures[1];
    step.kind = DrawKind::kMovingImage;
    step.picture = &strip;
    step.mask = &mask;
    step.x = moving.header.position.x;
    step.y = moving.header.position.y;
    step.pivot_x = step.pivot_y = step.tip_x = step.tip_y = 0;
    step.direction = 0.0;
    step.offset = StripOffset(strip.height, mask.height, record.value, moving.min_value, moving.max_value);
}

// Fills the first steps of `steps`, which has room for one per element; returns how many.
std::size_t Plan(const GaugePlacement& placement, std::vector<DrawStep>& steps) {
    std::size_t count = 0;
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
            case gauge::kStaticImage: SetPicture(steps[count++], record, record.pictures.front()); break;
            case gauge::kIcon: {
                const auto& icon = *reinterpret_cast<const gauge::IconElement*>(&element);
                if (const auto index = IconPictureIndex(icon.mode, record.pictures.size(), record.value))
                    SetPicture(steps[count++], record, record.pictures[*index]);
                break;
            }
            case gauge::kNeedle: SetNeedle(steps[count++], record); break;
            case gauge::kMovingImage: SetMovingImage(steps[count++], record); break;
            default: break;
        }
    }
    return count;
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

bool CoversCanvas(const DrawStep& step, const Canvas& canvas) {
    return (step.kind == DrawKind::kOpaque || step.kind == DrawKind::kKeyed) && step.x <= 0 && step.y <= 0 && step.x + step.picture->width >= canvas.width &&
           step.y + step.picture->height >= canvas.height;
}

// Notes every element's inputs; true when they are what they were.
bool InputsUnchanged(const GaugePlacement& placement, std::vector<ElementInputs>& inputs) {
    const std::size_t count = placement.elements.size();
    bool unchanged = inputs.size() == count;
    if (!unchanged) inputs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ElementRecord& record = placement.elements[i];
        ElementInputs now{.flags = record.element->image_flags, .x = record.element->position.x, .y = record.element->position.y};
        std::memcpy(&now.value_bits, &record.value, sizeof now.value_bits);
        if (now == inputs[i]) continue;
        inputs[i] = now;
        unchanged = false;
    }
    return unchanged;
}

}  // namespace

std::optional<std::size_t> IconPictureIndex(std::uint32_t mode, std::size_t picture_count, double value) {
    if (picture_count == 0) return std::nullopt;
    if (mode != 0) return 0;
    if (!(value > -0.5)) return std::nullopt;
    const double last = static_cast<double>(picture_count - 1);
    return static_cast<std::size_t>(std::lround(value < last ? value : last));
}

DrawList& DrawListOf(GaugePlacement& placement) {
    if (auto* list = dynamic_cast<DrawList*>(placement.plot_memo.get())) return *list;
    auto made = std::make_unique<DrawList>();
    DrawList& list = *made;
    placement.plot_memo = std::move(made);
    return list;
}

bool DrawGauge(GaugePlacement& placement) {
    DrawList& drawn = DrawListOf(placement);
    // Cheapest first: nothing the module may change has changed.
    if (InputsUnchanged(placement, drawn.inputs) && drawn.valid) return false;
    if (drawn.planned.size() < placement.elements.size()) drawn.planned.resize(placement.elements.size());
    const std::size_t count = Plan(placement, drawn.planned);
    const auto planned = std::span(drawn.planned).first(count);
    if (drawn.valid && std::ranges::equal(planned, drawn.steps)) return false;
    Canvas& canvas = placement.picture;
    // What the background does not cover (a hidden background, say) starts
    // black, and so does all of it under a plain black background.
    std::size_t next = 0;
    bool black = true;
    if (!planned.empty() && planned.front().kind == DrawKind::kOpaque && CoversCanvas(planned.front(), canvas)) {
        const Bitmap& background = *planned.front().picture;
        black = background.plain && background.plain_colour == 0;
        next = black ? 1 : 0;
    }
    if (black) {
        // A keyed picture over all of a black gauge (the gear's handle) is that picture as it stands.
        if (next < count && planned[next].kind == DrawKind::kKeyed && CoversCanvas(planned[next], canvas)) {
            BlitOpaque(canvas, *planned[next].picture, planned[next].x, planned[next].y);
            ++next;
        } else {
            std::fill(canvas.pixels.begin(), canvas.pixels.end(), Rgb{0});
        }
    }
    for (const DrawStep& step : planned.subspan(next)) Carry(canvas, step);
    drawn.steps.assign(planned.begin(), planned.end());
    drawn.valid = true;
    return true;
}

Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, int width, int height, Rgb background) {
    Canvas panel(width, height, background);
    for (const auto& placement : placements) {
        if (!placement->Live()) continue;
        const gauge::PixelSize size = placement->DrawnSize();
        if (size.width == placement->picture.width && size.height == placement->picture.height)
            CopyCanvas(panel, placement->picture, placement->at.x, placement->at.y);
        else
            CopyCanvas(panel, ScalePicture(placement->picture, size.width, size.height), placement->at.x, placement->at.y);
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
