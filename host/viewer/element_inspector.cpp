/*
 * Finds the gauge element under a point of the panel and describes it in lines of text, some with
 * a scenario line that states its present state or with another element to select. InspectAt picks
 * the element, by drawn pixels first and else by boxes; its result goes into DescribeElement,
 * which works out the draw steps anew under the host's present conditions. One index serves for an
 * element's record and its step, and a step is empty when the element is not drawn.
 */
#include "element_inspector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "element_tree.h"
#include "fixed_text.h"
#include "hex.h"
#include "moving_image_drawing.h"
#include "numbers.h"
#include "renderer.h"

namespace host {
namespace {

std::string Point(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

// The last part of a record path: "height needle" of "background > height needle".
std::string ShortName(const std::string& path) {
    // Cuts at the last separator, as a path can be several levels deep; the 3 below is the
    // separator's length. A path without one is returned whole.
    const std::size_t cut = path.rfind(" > ");
    return cut == std::string::npos ? path : path.substr(cut + 3);
}

// A direction as needle_drawing.h gives it, in degrees clockwise from straight up.
std::string Bearing(double direction) {
    // Adding 90 turns an angle measured from the right into one measured from up: direction 0
    // gives 90, and -pi / 2 gives 0.
    double degrees = std::fmod(direction * 180.0 / std::numbers::pi + 90.0, 360.0);
    // fmod keeps the sign of its first operand: a direction of -pi gives -180 + 90 = -90, which
    // becomes 270.
    if (degrees < 0) degrees += 360.0;
    return Fixed(degrees, 1) + " deg clockwise from up";
}

// Which pixels a step draws, in gauge coordinates, onto a clear picture of the gauge's size.
Canvas Alone(const GaugePlacement& placement, const DrawStep& step) {
    // At least 1 x 1, for a gauge whose picture has no size. Starting clear is what lets IsClear
    // tell this step's pixels from the rest.
    Canvas alone(std::max(placement.picture.width, 1), std::max(placement.picture.height, 1), kClear);
    DrawStepOnto(alone, step);
    return alone;
}

// Starts from an inverted box that the first drawn pixel turns the right way round; if none is
// drawn, x1 stays -1 and the box is empty. The far edges are inclusive, hence the + 1: pixels from
// x 3 to 7 give a width of 5.
Rect DrawnBox(const Canvas& alone) {
    int x0 = alone.width, y0 = alone.height, x1 = -1, y1 = -1;
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x) {
            if (IsClear(alone.At(x, y))) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The box of a step as drawn: a picture's, a moving image's window, a needle's drawn pixels.
Rect StepBox(const GaugePlacement& placement, const DrawStep& step) {
    switch (step.kind) {
        case DrawKind::kPicture: return {step.x, step.y, step.picture->width, step.picture->height};
        case DrawKind::kMovingImage: return {step.x, step.y, step.mask->width, step.mask->height};
        // A needle's step holds the point it turns about, not a corner, so it has to be drawn to
        // learn its extent.
        case DrawKind::kNeedle: return DrawnBox(Alone(placement, step));
    }
    return {};
}

// The box of an element's pictures where it would lie, for one that is not drawn.
Rect NominalBox(const ElementRecord& record) {
    if (record.pictures.empty()) return {};
    const gauge::PixelPoint at = record.element->position;
    // A moving image's second picture is its mask, whose size is what shows of the strip; without
    // one the first picture's size is used.
    const Bitmap& shown = record.element->kind == gauge::kMovingImage && record.pictures.size() > 1 ? *record.pictures[1] : *record.pictures.front();
    if (record.element->kind == gauge::kNeedle) return {};  // where it points is known only once it is drawn
    return {at.x, at.y, shown.width, shown.height};
}

// The gauges under a panel point, the topmost first, with the point in each one's own coordinates.
std::vector<std::pair<const GaugePlacement*, gauge::PixelPoint>> GaugesAt(const PanelHost& host, int panel_x, int panel_y, std::optional<int> window) {
    std::vector<std::pair<const GaugePlacement*, gauge::PixelPoint>> found;
    const auto& placements = host.Placements();
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        const GaugePlacement& placement = **it;
        gauge::PixelPoint point{};
        // A gauge without elements is passed over, so InspectAt can fall back on index 0.
        if (!placement.Live() || !placement.OnWindow(window) || placement.elements.empty()) continue;
        if (placement.PanelToGauge(panel_x, panel_y, point)) found.emplace_back(&placement, point);
    }
    return found;
}

// Why an element is not drawn, or nothing when it is; `drawn` says whether it is.
std::optional<std::string> WhyNotDrawn(const PanelHost& host, const GaugePlacement& placement, std::size_t index, bool drawn) {
    if (drawn) return std::nullopt;
    // Left out with everything below it, as the renderer leaves elements out.
    const auto left_out = [&](const ElementRecord& record) -> const char* {
        if ((record.element->image_flags & gauge::kImageHidden) != 0) return "its hidden flag is set";
        if (ActiveFailure(record.failures, host.Conditions()) == FailureAction::kUndrawn) return "a failure key of its list is failed";
        return nullptr;
    };
    const ElementRecord& record = placement.elements[index];
    if (const char* why = left_out(record)) return std::string("not drawn: ") + why;
    // Finds the ancestors in the flat list: the nearest earlier element of smaller depth is the
    // parent, and the search goes on from its depth. With depths 0, 1, 2, 1, 2 and index 4,
    // elements 3 and 0 are tested, while 2 and 1 are passed over as another branch.
    for (std::size_t i = index, depth = static_cast<std::size_t>(record.depth); i-- > 0;) {
        const ElementRecord& above = placement.elements[i];
        if (static_cast<std::size_t>(above.depth) >= depth) continue;
        depth = static_cast<std::size_t>(above.depth);
        if (const char* why = left_out(above)) return "not drawn: it lies below " + ShortName(above.path) + ", where " + why;
    }
    return "draws nothing for its value";
}

// Where a needle's value lies on its scale, and where that points it.
void NeedleLines(const ElementRecord& record, const std::optional<DrawStep>& step, std::vector<InspectorLine>& lines) {
    const auto scale = record.scale;
    const auto point = [](const gauge::NonlinearityPoint& p) { return NumberText(p.value) + " at (" + Point(p.x, p.y) + ")"; };
    if (scale.empty()) {
        lines.push_back({.text = "no scale: it points as its picture is drawn"});
    } else if (!(record.value > scale.front().value)) {
        // The condition is negated so that a NaN value lands here and not in the search below,
        // which would place it between points 0 and 1.
        lines.push_back({.text = "at or below its first point, " + point(scale.front())});
    } else if (record.value > scale.back().value) {
        lines.push_back({.text = "above its last point, " + point(scale.back())});
    } else {
        for (std::size_t i = 0; i + 1 < scale.size(); ++i) {
            // The first point not below the value closes the segment: with points at 0, 10 and 20,
            // a value of 10 lies between points 0 and 1, and 10.5 between 1 and 2.
            if (record.value > scale[i + 1].value) continue;
            lines.push_back({.text = "between scale points " + std::to_string(i) + " and " + std::to_string(i + 1) + " of " +
                                     std::to_string(scale.size()) + ": " + point(scale[i]) + " and " + point(scale[i + 1])});
            break;
        }
    }
    if (step) lines.push_back({.text = "points " + Bearing(step->direction) + ", turning about " + Point(step->x, step->y)});
}

void MovingImageLines(const ElementRecord& record, const std::optional<DrawStep>& step, std::vector<InspectorLine>& lines) {
    // The cast holds for a moving image's record alone, so the caller must check the kind first,
    // as DescribeElement does.
    const auto& moving = *reinterpret_cast<const gauge::MovingImageElement*>(record.element);
    const Bitmap& strip = *record.pictures[0];
    const Bitmap& mask = *record.pictures[1];
    // The step's own offset is preferred, so that the row is the one drawn; without a step it is
    // worked out from the value.
    const int row = step ? step->offset : StripOffset(strip.height, mask.height, record.value, moving.min_value, moving.max_value);
    // The last row is where the window still fits: a strip 300 high behind a mask 40 high gives
    // rows 0 to 260.
    lines.push_back({.text = "strip row " + std::to_string(row) + " at its window's top, of rows 0 to " + std::to_string(strip.height - mask.height) +
                             " for values " + NumberText(moving.min_value) + " to " + NumberText(moving.max_value)});
    lines.push_back({.text = "window " + std::to_string(mask.width) + " x " + std::to_string(mask.height) + " onto a strip " +
                             std::to_string(strip.width) + " x " + std::to_string(strip.height)});
}

void IconLines(const ElementRecord& record, std::vector<InspectorLine>& lines) {
    const auto& icon = *reinterpret_cast<const gauge::IconElement*>(record.element);
    // Ids and pictures are counted apart, so the id is added below only when the index lies within
    // `ids`.
    const std::vector<std::uint32_t> ids = PictureIds(*record.element);
    const auto index = IconPictureIndex(icon.mode, record.pictures.size(), record.value);
    std::string text = "mode " + std::to_string(icon.mode) + ", " + std::to_string(record.pictures.size()) + " pictures: ";
    if (!index) text += "shows none for its value";
    else text += "shows picture " + std::to_string(*index) + (*index < ids.size() ? ", " + Hex(ids[*index]) : std::string());
    lines.push_back({.text = text});
}

// What the element reads: its variable, and whether a callback of the module makes its value.
void VariableLines(const PanelHost& host, const ElementRecord& record, std::vector<InspectorLine>& lines) {
    const gauge::ModuleVar* var = ElementVar(*record.element);
    if (var == nullptr) return;
    const bool callback = ElementValueCallback(*record.element) != nullptr;
    // Token 0 means there is no variable to read; a value can then come only from the callback.
    const std::uint32_t token = var->token;
    if (token != 0) {
        // Read from the host now, while the element's own value dates from the last update and may
        // have gone through the callback, so the two can differ.
        const double value = host.Variables().Float(token);
        lines.push_back({.text = "reads var " + std::to_string(token) + " = " + NumberText(value) + (callback ? ", through its value callback" : ""),
                         .scenario_line = "expect var " + std::to_string(token) + " " + NumberText(value)});
    } else {
        lines.push_back({.text = callback ? "its value callback makes its value" : "reads no variable"});
    }
}

void FailureLines(const PanelHost& host, const ElementRecord& record, std::vector<InspectorLine>& lines) {
    if (record.failures.empty()) {
        lines.push_back({.text = "no failure list"});
        return;
    }
    std::string text = "failures:";
    for (const gauge::FailureRecord& failure : record.failures)
        text += " key " + std::to_string(failure.key) + " " + FailureActionName(FailureActionOf(failure.action)) +
                (host.Conditions().failed.contains(failure.key) ? " (failed now)" : "") + ";";
    // Drops the last semicolon; the list is not empty here, so there is one.
    text.pop_back();
    lines.push_back({.text = text});
}

}  // namespace

// Looks for two answers in one pass. A drawn pixel in any gauge under the point ends the search at
// once, while a box hit is kept only for the topmost gauge. So where the upper gauge is clear, a
// gauge below it can still answer by its pixels.
std::optional<InspectedElement> InspectAt(const PanelHost& host, int panel_x, int panel_y, std::optional<int> window) {
    const auto gauges = GaugesAt(host, panel_x, panel_y, window);
    if (gauges.empty()) return std::nullopt;
    const auto& [top, top_point] = gauges.front();
    // Failing a drawn pixel anywhere: the topmost gauge's topmost element whose box holds the point, else its first.
    InspectedElement by_box{.gauge = top->name, .index = 0, .point = top_point, .by_pixels = false};
    bool box_found = false;
    for (const auto& [placement, point] : gauges) {
        const auto steps = ElementSteps(*placement, host.Conditions());
        for (std::size_t i = steps.size(); i-- > 0;) {
            // The box test spares drawing each step alone, except for a needle, whose box is
            // itself found by drawing it.
            if (!steps[i] || !StepBox(*placement, *steps[i]).Contains(point.x, point.y)) continue;
            if (!box_found && placement == top) {
                by_box.index = i;
                box_found = true;
            }
            const Canvas alone = Alone(*placement, *steps[i]);
            // Inside is asked first, since a step's box may reach past the gauge's canvas, where
            // there is no pixel to read.
            if (alone.Inside(point.x, point.y) && !IsClear(alone.At(point.x, point.y)))
                return InspectedElement{.gauge = placement->name, .index = i, .point = point, .by_pixels = true};
        }
    }
    return by_box;
}

Rect ElementBox(const GaugePlacement& placement, std::size_t index, const PanelConditions& conditions) {
    if (index >= placement.elements.size()) return {};
    const auto steps = ElementSteps(placement, conditions);
    return steps[index] ? StepBox(placement, *steps[index]) : NominalBox(placement.elements[index]);
}

// An id stands for the first element that has it, so a later one with the same bitmap is given by
// its number. With ids A, B, A, indices 0 and 1 get their ids and index 2 gets #2.
std::string ElementSelectorText(const GaugePlacement& placement, std::size_t index) {
    const std::uint32_t id = placement.elements.at(index).element->bitmap_id;
    for (std::size_t i = 0; i < placement.elements.size(); ++i)
        if (placement.elements[i].element->bitmap_id == id) return i == index ? Hex(id) : "#" + std::to_string(index);
    return "#" + std::to_string(index);
}

// Without a value it states the element's own hidden flag, not whether it is drawn: one left out
// by a failure or by a hidden parent still gives "expect shown".
std::string ElementExpectation(const GaugePlacement& placement, std::size_t index) {
    const ElementRecord& record = placement.elements.at(index);
    const std::string element = placement.name + " " + ElementSelectorText(placement, index);
    if (record.has_value) return "expect value " + element + " " + NumberText(record.value);
    return std::string((record.element->image_flags & gauge::kImageHidden) != 0 ? "expect hidden " : "expect shown ") + element;
}

std::vector<InspectorLine> DescribeElement(const PanelHost& host, const InspectedElement& inspected) {
    // The result of InspectAt carries a gauge name and an index, so both are checked anew here; a
    // gauge that is not found or an index past its elements gives no lines.
    const GaugePlacement* placement = host.FindPlacement(inspected.gauge);
    if (placement == nullptr || inspected.index >= placement->elements.size()) return {};
    const ElementRecord& record = placement->elements[inspected.index];
    const gauge::ElementHeader& element = *record.element;
    const auto steps = ElementSteps(*placement, host.Conditions());
    const std::optional<DrawStep>& step = steps[inspected.index];
    std::vector<InspectorLine> lines;
    const std::string label = placement->module->HeaderRead(placement->header).label;
    lines.push_back({.text = label + ": " + record.path, .scenario_line = ElementExpectation(*placement, inspected.index), .heading = true});
    lines.push_back({.text = std::string(ElementKindName(element.kind)) + " #" + std::to_string(inspected.index) + ", bitmap " + Hex(element.bitmap_id) + " at " +
                             Point(element.position.x, element.position.y) + ", image flags " + Hex(element.image_flags)});
    const bool hidden = (element.image_flags & gauge::kImageHidden) != 0;
    // The flag and the drawing are told apart, as an element can be shown by its own flag and
    // still be left out: "shown; not drawn: it lies below ...".
    const auto not_drawn = WhyNotDrawn(host, *placement, inspected.index, step.has_value());
    lines.push_back({.text = std::string(hidden ? "hidden" : "shown") + (not_drawn ? "; " + *not_drawn : std::string()) +
                             (inspected.by_pixels || !step ? "" : "; no pixel of it here, its box holds the point")});
    FailureLines(host, record, lines);
    if (element.kind == gauge::kStaticImage) {
        lines.push_back({.text = "takes no value"});
    } else {
        // Without a value there is no scenario line, as ElementExpectation would then state the
        // hidden flag, which is not what this line is about.
        lines.push_back({.text = record.has_value ? "value " + NumberText(record.value) + " at the last update" : "no value yet: no update has run",
                         .scenario_line = record.has_value ? ElementExpectation(*placement, inspected.index) : std::string()});
        VariableLines(host, record, lines);
        if (element.kind == gauge::kNeedle) NeedleLines(record, step, lines);
        if (element.kind == gauge::kMovingImage) MovingImageLines(record, step, lines);
        if (element.kind == gauge::kIcon) IconLines(record, lines);
    }
    const gauge::PixelSize shown = placement->DrawnSize();
    lines.push_back({.text = "gauge " + placement->name + " at " + Point(placement->at.x, placement->at.y) + ", drawn " + std::to_string(shown.width) +
                             " x " + std::to_string(shown.height) + "; here its point " + Point(inspected.point.x, inspected.point.y)});
    // The other elements here, the topmost first, hidden ones too: a click selects one.
    for (std::size_t i = placement->elements.size(); i-- > 0;) {
        if (i == inspected.index) continue;
        // An element without a step is tried where it would lie, so that hidden ones can be
        // selected too; a needle has only an empty box then.
        const Rect box = steps[i] ? StepBox(*placement, *steps[i]) : NominalBox(placement->elements[i]);
        if (!box.Contains(inspected.point.x, inspected.point.y)) continue;
        const ElementRecord& other = placement->elements[i];
        const bool other_hidden = (other.element->image_flags & gauge::kImageHidden) != 0;
        // Hidden is tested before the missing step, as the more exact reason.
        lines.push_back({.text = "also here: " + ShortName(other.path) + " #" + std::to_string(i) + (other_hidden ? " (hidden)" : !steps[i] ? " (not drawn)" : ""),
                         .select = i});
    }
    return lines;
}

}  // namespace host
