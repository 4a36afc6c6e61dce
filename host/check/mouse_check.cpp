// The gauge's mouse-area list. The header does not point at it: the install
// routine hands it to the host, so each kind of module finds it its own way
// (ModuleParts::mouse_list) without running that routine.
#include "check_context.h"
#include "mouse_areas.h"

namespace host::check {
namespace {

// The gauge's size, as its background picture gives it to the outermost parent area.
std::optional<gauge::PixelSize> GaugeSize(CheckContext& context, const GaugeRead& gauge) {
    if (gauge.root == 0) return std::nullopt;
    const auto root = context.Reader().Layout().ElementHeader(context.Reader().Source(), gauge.root);
    if (!root) return std::nullopt;
    const Picture& picture = context.UseBitmap(root->bitmap_id, gauge.label + ": background");
    if (!picture.bitmap) return std::nullopt;
    return gauge::PixelSize{picture.bitmap->width, picture.bitmap->height};
}

std::string BoxText(const AreaBounds& box) {
    return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.width) + ", " + std::to_string(box.height) + ")";
}

// Records may be meant so (a parent that only carries a help id), and the
// host clips what lies outside; a reader should still know.
void NoteAreasOutside(CheckContext& context, const std::string& label, const MouseAreas& areas, gauge::PixelSize gauge) {
    for (const MouseArea& area : areas.Areas()) {
        const AreaBounds& box = area.bounds;
        if (box.x >= 0 && box.y >= 0 && box.x + box.width <= gauge.width && box.y + box.height <= gauge.height) continue;
        context.Note("mouse-area-inside", label + "[" + std::to_string(area.record) + "]",
                     "reaches outside the gauge: in gauge pixels it is " + BoxText(box) + ", ending at (" + std::to_string(box.x + box.width) + ", " +
                         std::to_string(box.y + box.height) + "), and the gauge is " + std::to_string(gauge.width) + " x " + std::to_string(gauge.height) +
                         "; no click reaches it outside the gauge");
    }
}

}  // namespace

void CheckMouseList(CheckContext& context, const GaugeRead& gauge) {
    if (!gauge.view || gauge.view->routines[kInstallRoutine] == 0) return;
    const auto found = context.Parts().mouse_list(context, gauge, gauge.label + ": mouse list");
    if (!found) return;
    const auto nodes = context.Reader().ReadMouseList(gauge, found->list, found->capacity);
    context.counts.mouse_records += static_cast<int>(nodes.size());
    if (const auto size = GaugeSize(context, gauge)) NoteAreasOutside(context, gauge.label + ": mouse list", MouseAreas(nodes, found->list, *size), *size);
}

}  // namespace host::check
