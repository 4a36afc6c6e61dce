// The gauge's mouse-area list. The header does not point at it: the install
// routine hands it to the host, so each kind of module finds it its own way
// (ModuleParts::mouse_list) without running that routine.
#include "check_context.h"

namespace host::check {
namespace {

// A box in gauge pixels, wide enough that no record's numbers overflow it.
struct GaugeBox {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// The gauge's size, as its background picture gives it to the outermost parent area.
std::optional<GaugeBox> GaugeSize(CheckContext& context, const GaugeRead& gauge) {
    if (gauge.root == 0) return std::nullopt;
    const auto root = context.Reader().Layout().ElementHeader(context.Reader().Source(), gauge.root);
    if (!root) return std::nullopt;
    const Picture& picture = context.UseBitmap(root->bitmap_id, gauge.label + ": background");
    if (!picture.bitmap) return std::nullopt;
    return GaugeBox{0, 0, picture.bitmap->width, picture.bitmap->height};
}

std::string BoxText(const GaugeBox& box) {
    return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.width) + ", " + std::to_string(box.height) + ")";
}

// Records may be meant so (a parent that only carries a help id), and the
// host clips what lies outside; a reader should still know.
void NoteAreasOutside(CheckContext& context, const std::string& label, const std::vector<MouseNode>& nodes, const GaugeBox& gauge) {
    std::vector<GaugeBox> parents;  // the open parent areas in gauge pixels, innermost last
    for (const MouseNode& node : nodes) {
        const std::uint32_t kind = node.view.kind;
        if (kind == gauge::kMouseParentEnd && !parents.empty()) parents.pop_back();
        if (kind != gauge::kMouseParentBegin && kind != gauge::kMouseChild) continue;
        const GaugeBox origin = parents.empty() ? GaugeBox{} : parents.back();
        GaugeBox area{origin.x + node.view.box.x, origin.y + node.view.box.y, node.view.box.width, node.view.box.height};
        if (parents.empty() && area.width == 0 && area.height == 0) area = gauge;  // the outermost, sized by the background
        if (kind == gauge::kMouseParentBegin) parents.push_back(area);
        if (area.x >= 0 && area.y >= 0 && area.x + area.width <= gauge.width && area.y + area.height <= gauge.height) continue;
        context.Note("mouse-area-inside", label + "[" + std::to_string(node.record) + "]",
                     "reaches outside the gauge: in gauge pixels it is " + BoxText(area) + ", ending at (" + std::to_string(area.x + area.width) +
                         ", " + std::to_string(area.y + area.height) + "), and the gauge is " + std::to_string(gauge.width) + " x " +
                         std::to_string(gauge.height) + "; no click reaches it outside the gauge");
    }
}

}  // namespace

void CheckMouseList(CheckContext& context, const GaugeRead& gauge) {
    if (!gauge.view || gauge.view->routines[kInstallRoutine] == 0) return;
    const auto found = context.Parts().mouse_list(context, gauge, gauge.label + ": mouse list");
    if (!found) return;
    const auto nodes = context.Reader().ReadMouseList(gauge, found->list, found->capacity);
    context.counts.mouse_records += static_cast<int>(nodes.size());
    if (const auto size = GaugeSize(context, gauge)) NoteAreasOutside(context, gauge.label + ": mouse list", nodes, *size);
}

}  // namespace host::check
