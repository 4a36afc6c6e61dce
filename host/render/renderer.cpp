#include "renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>

#include "blit.h"
#include "moving_image_drawing.h"
#include "needle_drawing.h"
#include "night_light.h"
#include "panel_composer.h"

namespace host {
namespace {

// Each step is filled field by field where it lies in the list: built
// elsewhere and copied in, or zeroed first, it would cost more than all the
// rest of an unchanged frame.
void SetPicture(DrawStep& step, const ElementRecord& record, const Bitmap* picture) {
    step.kind = DrawKind::kPicture;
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

const Bitmap* NightPictureOf(DrawList& drawn, const Bitmap* picture) {
    auto found = drawn.night_pictures.find(picture);
    if (found == drawn.night_pictures.end()) found = drawn.night_pictures.emplace(picture, NightPicture(*picture)).first;
    return &found->second;
}

// Whether an element and everything below it are left out.
bool LeftOut(const ElementRecord& record, const PanelConditions& conditions) {
    return (record.element->image_flags & gauge::kImageHidden) != 0 || ActiveFailure(record.failures, conditions) == FailureAction::kUndrawn;
}

// The step an element draws as things stand, written into `step` field by
// field; false, and `step` untouched, for one that draws nothing (an icon
// showing none). The picture is the day's.
bool FillStep(DrawStep& step, const ElementRecord& record) {
    const gauge::ElementHeader& element = *record.element;
    switch (element.kind) {
        case gauge::kStaticImage: SetPicture(step, record, record.pictures.front()); break;
        case gauge::kIcon: {
            const auto& icon = *reinterpret_cast<const gauge::IconElement*>(&element);
            const auto index = IconPictureIndex(icon.mode, record.pictures.size(), record.value);
            if (!index) return false;
            SetPicture(step, record, record.pictures[*index]);
            break;
        }
        case gauge::kNeedle: SetNeedle(step, record); break;
        case gauge::kMovingImage: SetMovingImage(step, record); break;
        default: return false;
    }
    step.keyed = (element.image_flags & kImageBlackTransparent) != 0;
    return true;
}

// Calls `visit(index, record)` for each element in array order but those left
// out, each together with everything below it.
template <typename Visit>
void ForEachShown(const GaugePlacement& placement, const PanelConditions& conditions, Visit&& visit) {
    int left_out_below = -1;  // depth of the element whose subtree is being skipped
    for (std::size_t i = 0; i < placement.elements.size(); ++i) {
        const ElementRecord& record = placement.elements[i];
        if (left_out_below >= 0 && record.depth > left_out_below) continue;
        left_out_below = -1;
        if (LeftOut(record, conditions)) {
            left_out_below = record.depth;
            continue;
        }
        visit(i, record);
    }
}

// Fills the first steps of `steps`, which has room for one per element; returns how many.
std::size_t Plan(const GaugePlacement& placement, const PanelConditions& conditions, DrawList& drawn, std::vector<DrawStep>& steps) {
    std::size_t count = 0;
    ForEachShown(placement, conditions, [&](std::size_t, const ElementRecord& record) {
        DrawStep& step = steps[count];
        if (!FillStep(step, record)) return;
        ++count;
        if (conditions.night && (record.element->image_flags & kImageLit) == 0) step.picture = NightPictureOf(drawn, step.picture);
    });
    return count;
}

NeedlePose PoseOf(const DrawStep& step) {
    return {.pivot = {step.x, step.y}, .picture_pivot = {step.pivot_x, step.pivot_y}, .tip = {step.tip_x, step.tip_y}, .direction = step.direction};
}

// The part of a picture of `canvas` size where the step may leave a pixel that is not clear on a clear
// picture: where it may write, but for a keyed picture's pure black, which leaves it clear.
PixelBox StepInk(const DrawStep& step, gauge::PixelSize canvas) {
    if (step.kind != DrawKind::kPicture || !step.keyed || !step.picture->HasRuns()) return StepReach(step, canvas);
    const Bitmap& picture = *step.picture;
    if (picture.runs.empty()) return {};
    return ClippedBox(static_cast<long long>(step.x) + picture.first_drawn_column, static_cast<long long>(step.y) + picture.first_drawn_row,
                      picture.end_drawn_column - picture.first_drawn_column, picture.end_drawn_row - picture.first_drawn_row, canvas.width,
                      canvas.height);
}

// Draws the step; returns the part of the canvas where it may have left a pixel that is not clear.
PixelBox Carry(Canvas& canvas, const DrawStep& step) {
    switch (step.kind) {
        case DrawKind::kPicture:
            if (step.keyed) BlitKeyed(canvas, *step.picture, step.x, step.y);
            else BlitOpaque(canvas, *step.picture, step.x, step.y);
            break;
        case DrawKind::kNeedle: return DrawNeedle(canvas, *step.picture, PoseOf(step), step.keyed);
        case DrawKind::kMovingImage: DrawMovingImage(canvas, *step.picture, *step.mask, {step.x, step.y}, step.offset, step.keyed); break;
    }
    return StepInk(step, {canvas.width, canvas.height});
}

bool CoversCanvas(const DrawStep& step, const Canvas& canvas) {
    return step.kind == DrawKind::kPicture && step.x <= 0 && step.y <= 0 && step.x + step.picture->width >= canvas.width &&
           step.y + step.picture->height >= canvas.height;
}

// A keyed picture with its pure black made clear, as it lies over a clear gauge.
const Canvas& ClearedPictureOf(DrawList& drawn, const Bitmap& picture) {
    auto found = drawn.cleared_pictures.find(&picture);
    if (found != drawn.cleared_pictures.end()) return found->second;
    Canvas cleared(picture.width, picture.height);
    std::transform(picture.pixels.begin(), picture.pixels.end(), cleared.pixels.begin(), [](Rgb pixel) { return pixel != 0 ? pixel : kClear; });
    return drawn.cleared_pictures.emplace(&picture, std::move(cleared)).first->second;
}

// Makes every pixel of the canvas `colour`: only those the last draw's steps wrote, when it laid the same ground.
void LayPlainGround(Canvas& canvas, DrawList& drawn, Rgb colour) {
    if (drawn.valid && drawn.plain_ground == colour) {
        for (const PixelBox& box : drawn.marks) FillBox(canvas, box, colour);
    } else {
        FillCanvas(canvas, colour);
    }
    drawn.plain_ground = colour;
}

// Lays the ground the steps are drawn on and returns how many of the first
// steps it took in. The picture starts clear, but where its first picture
// covers all of it in one colour (a plain black background, say): then that
// colour, or clear for a plain black that is transparent. An opaque picture
// over all of it is the ground itself, and a keyed one over all of a black or
// clear ground is a copy of that picture with the ground for its black (the
// gear's handle, the switches' strip): one pass where there would be two.
// A plain ground laid as the last draw laid it is laid again only where that
// draw's steps wrote over it, and of such a copy over a clear ground only the
// part that is not clear is copied.
std::size_t LayGround(Canvas& canvas, std::span<const DrawStep> planned, DrawList& drawn, Rgb& ground) {
    std::size_t next = 0;
    ground = kClear;
    if (!planned.empty() && CoversCanvas(planned.front(), canvas)) {
        const DrawStep& first = planned.front();
        const Bitmap& picture = *first.picture;
        if (!picture.plain && !first.keyed) {
            drawn.plain_ground.reset();
            return 0;
        }
        if (picture.plain) {
            ground = first.keyed && picture.plain_colour == 0 ? kClear : picture.plain_colour;
            next = 1;
        }
    }
    if (next < planned.size() && planned[next].keyed && CoversCanvas(planned[next], canvas) && (ground == 0 || IsClear(ground))) {
        const DrawStep& cover = planned[next];
        if (ground == 0) {
            BlitOpaque(canvas, *cover.picture, cover.x, cover.y);
            drawn.plain_ground.reset();
        } else if (cover.picture->HasRuns()) {
            // Outside its drawn part the picture is clear.
            LayPlainGround(canvas, drawn, kClear);
            const PixelBox drawn_part = StepInk(cover, {canvas.width, canvas.height});
            CopyCanvas(canvas, ClearedPictureOf(drawn, *cover.picture), cover.x, cover.y, drawn_part.Moved(-cover.x, -cover.y));
        } else {
            CopyCanvas(canvas, ClearedPictureOf(drawn, *cover.picture), cover.x, cover.y);
            drawn.plain_ground.reset();
        }
        return next + 1;
    }
    LayPlainGround(canvas, drawn, ground);
    return next;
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

// The part of the picture that differs between two step lists can lie only
// where the steps between their common beginning and their common end reach:
// outside it both lists draw the same steps in the same order on the same
// ground (a step that decides the ground covers the picture).
PixelBox ChangedBetween(std::span<const DrawStep> before, std::span<const DrawStep> after, gauge::PixelSize size) {
    std::size_t first = 0;
    while (first < before.size() && first < after.size() && before[first] == after[first]) ++first;
    std::size_t last_before = before.size(), last_after = after.size();
    while (last_before > first && last_after > first && before[last_before - 1] == after[last_after - 1]) --last_before, --last_after;
    PixelBox changed;
    for (std::size_t i = first; i < last_before; ++i) changed = Union(changed, StepReach(before[i], size));
    for (std::size_t i = first; i < last_after; ++i) changed = Union(changed, StepReach(after[i], size));
    return changed;
}

std::atomic<std::uint64_t> last_revision{0};

void NoteRedraw(DrawList& drawn, PixelBox box) {
    const std::uint64_t revision = last_revision.fetch_add(1, std::memory_order_relaxed) + 1;
    drawn.redraws[drawn.next_redraw] = {.revision = revision, .previous = drawn.revision, .box = box};
    drawn.next_redraw = (drawn.next_redraw + 1) % drawn.redraws.size();
    drawn.revision = revision;
}

}  // namespace

PixelBox StepReach(const DrawStep& step, gauge::PixelSize canvas) {
    switch (step.kind) {
        case DrawKind::kPicture: return ClippedBox(step.x, step.y, step.picture->width, step.picture->height, canvas.width, canvas.height);
        case DrawKind::kNeedle:
            return NeedleReach(canvas, *step.picture, PoseOf(step), step.keyed);
        case DrawKind::kMovingImage:
            return ClippedBox(step.x, step.y, std::min(step.picture->width, step.mask->width), step.mask->height, canvas.width, canvas.height);
    }
    return {0, 0, canvas.width, canvas.height};
}

PictureChange PictureChangeSince(const GaugePlacement& placement, std::uint64_t revision) {
    const PixelBox whole{0, 0, placement.picture.width, placement.picture.height};
    const auto* drawn = dynamic_cast<const DrawList*>(placement.plot_memo.get());
    if (drawn == nullptr || drawn->revision == 0) return {.revision = 0, .box = whole, .ink = whole};
    if (drawn->revision == revision) return {.revision = revision, .box = {}, .ink = drawn->ink};
    PixelBox changed;
    const std::size_t kept = drawn->redraws.size();
    for (std::size_t back = 1; back <= kept; ++back) {
        const PictureRedraw& redraw = drawn->redraws[(drawn->next_redraw + kept - back) % kept];
        if (redraw.revision == 0) break;
        changed = Union(changed, redraw.box);
        if (redraw.previous == revision) return {.revision = drawn->revision, .box = changed, .ink = drawn->ink};
    }
    return {.revision = drawn->revision, .box = whole, .ink = drawn->ink};
}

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

bool DrawGauge(GaugePlacement& placement, const PanelConditions& conditions) {
    DrawList& drawn = DrawListOf(placement);
    // Cheapest first: nothing the module may change has changed, and the panel's light and failures have not.
    const bool same_conditions = drawn.conditions == conditions;
    if (InputsUnchanged(placement, drawn.inputs) && drawn.valid && same_conditions) return false;
    if (!same_conditions) drawn.conditions = conditions;
    if (drawn.planned.size() < placement.elements.size()) drawn.planned.resize(placement.elements.size());
    const std::size_t count = Plan(placement, conditions, drawn, drawn.planned);
    const auto planned = std::span(drawn.planned).first(count);
    if (drawn.valid && std::ranges::equal(planned, drawn.steps)) return false;
    Canvas& canvas = placement.picture;
    const gauge::PixelSize size{canvas.width, canvas.height};
    // The steps hold all the picture shows; one not known to be the last one drawn is new throughout.
    NoteRedraw(drawn, drawn.valid ? ChangedBetween(drawn.steps, planned, size) : PixelBox{0, 0, size.width, size.height});
    // Where the steps may have left ink on the ground, or all of it when the ground itself is not clear.
    Rgb ground = kClear;
    const std::size_t laid = LayGround(canvas, planned, drawn, ground);
    drawn.marks.clear();
    const auto mark = [&drawn](PixelBox box) {
        if (!box.Empty()) drawn.marks.push_back(box);
    };
    // A plain picture the ground took in is the ground itself; a keyed one it copied left its drawn part.
    for (const DrawStep& step : planned.first(laid))
        if (!step.picture->plain) mark(StepInk(step, size));
    for (const DrawStep& step : planned.subspan(laid)) mark(Carry(canvas, step));
    drawn.ink = IsClear(ground) ? PixelBox{} : PixelBox{0, 0, size.width, size.height};
    for (const PixelBox& box : drawn.marks) drawn.ink = Union(drawn.ink, box);
    drawn.steps.assign(planned.begin(), planned.end());
    drawn.valid = true;
    return true;
}

std::vector<std::optional<DrawStep>> ElementSteps(const GaugePlacement& placement, const PanelConditions& conditions) {
    std::vector<std::optional<DrawStep>> steps(placement.elements.size());
    ForEachShown(placement, conditions, [&](std::size_t index, const ElementRecord& record) {
        DrawStep step;
        if (FillStep(step, record)) steps[index] = step;
    });
    return steps;
}

void DrawStepOnto(Canvas& canvas, const DrawStep& step) { Carry(canvas, step); }

Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene, const PanelConditions& conditions) {
    PanelComposer composer;
    composer.Compose(placements, scene, conditions);
    return composer.TakePicture();
}

Canvas GaugeAlone(const GaugePlacement& placement) {
    Canvas alone(placement.picture.width, placement.picture.height);
    CopyUnclear(alone, placement.picture, 0, 0);
    return alone;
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
