// The gauge's mouse-area list. The header does not point at it; the frame's
// install routine hands it to the host, so it is found through the symbol of
// that routine, GaugeFrame<Header, MouseList, Steps>::Install, without running it.
#include "check_context.h"

namespace host::check {
namespace {

struct FoundList {
    const gauge::MouseRect* list = nullptr;
    std::size_t capacity = 0;  // records in its array
};

std::optional<FoundList> FindMouseList(CheckContext& context, const GaugeUnderCheck& gauge, const std::string& where) {
    const ModuleSymbols* symbols = context.Symbols();
    if (symbols == nullptr) {
        context.Note("mouse-list-found", where, "not checked: the module file has no symbol table");
        return std::nullopt;
    }
    const ModuleSymbol* install = symbols->FunctionAt(reinterpret_cast<const void*>(gauge.copy->install));
    const auto arguments = install ? TemplateArguments(install->name, "GaugeFrame") : std::vector<std::string>{};
    if (arguments.size() < 2) {
        context.Note("mouse-list-found", where, "not checked: the install routine is not the frame's GaugeFrame<...>::Install");
        return std::nullopt;
    }
    std::string name = arguments[1];
    while (!name.empty() && (name.front() == '&' || name.front() == '(')) name.erase(0, 1);
    while (!name.empty() && name.back() == ')') name.pop_back();
    // The first element, or a std::array's storage (libstdc++'s _M_elems), starts where the object does.
    for (const std::string start : {"[0]", "._M_elems"})
        if (name.size() > start.size() && name.ends_with(start)) name.erase(name.size() - start.size());
    const ModuleSymbol* list = symbols->ObjectNamed(name);
    if (list == nullptr) {
        context.Note("mouse-list-found", where, "not checked: no data symbol is named " + name);
        return std::nullopt;
    }
    return FoundList{reinterpret_cast<const gauge::MouseRect*>(list->address), list->size / sizeof(gauge::MouseRect)};
}

std::string Plural(std::size_t count, const char* one, const char* many) { return std::to_string(count) + " " + (count == 1 ? one : many); }

// A box in gauge pixels, wide enough that no record's numbers overflow it.
struct GaugeBox {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// The gauge's size, as its background picture gives it to the outermost parent area.
std::optional<GaugeBox> GaugeSize(CheckContext& context, const GaugeUnderCheck& gauge) {
    if (gauge.root == nullptr) return std::nullopt;
    const auto root = context.Memory().Copy<gauge::ElementHeader>(gauge.root);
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
void NoteAreaOutside(CheckContext& context, const std::string& where, const GaugeBox& area, const GaugeBox& gauge) {
    if (area.x >= 0 && area.y >= 0 && area.x + area.width <= gauge.width && area.y + area.height <= gauge.height) return;
    context.Note("mouse-area-inside", where,
                 "reaches outside the gauge: in gauge pixels it is " + BoxText(area) + ", ending at (" + std::to_string(area.x + area.width) + ", " +
                     std::to_string(area.y + area.height) + "), and the gauge is " + std::to_string(gauge.width) + " x " +
                     std::to_string(gauge.height) + "; no click reaches it outside the gauge");
}

}  // namespace

void CheckMouseList(CheckContext& context, const GaugeUnderCheck& gauge) {
    if (!gauge.copy || gauge.copy->install == nullptr) return;
    const std::string label = gauge.label + ": mouse list";
    const auto found = FindMouseList(context, gauge, label);
    if (!found) return;
    constexpr auto kMost = static_cast<std::size_t>(kMaxMouseRects);
    const std::size_t capacity = found->capacity == 0 ? kMost : std::min(found->capacity, kMost);

    std::size_t open = 0;          // parent areas enclosing the next record
    const std::optional<GaugeBox> gauge_size = GaugeSize(context, gauge);
    std::vector<GaugeBox> parents;  // the open parent areas in gauge pixels, innermost last
    bool outermost_closed = false;  // then only the end record may follow
    for (std::size_t i = 0;; ++i) {
        if (i == capacity) {
            context.Fault("mouse-list-end", label,
                          "no record of kind 0 ends the list within " + Plural(capacity, "record", "records") +
                              (capacity == found->capacity ? " of its array" : ""));
            return;
        }
        const std::string where = label + "[" + std::to_string(i + 1) + "]";
        const auto record = context.Memory().Copy<gauge::MouseRect>(found->list + i);
        if (!record) {
            context.Fault("mouse-list-end", where, "runs out of the module's data before a record of kind 0 ends the list");
            return;
        }
        ++context.counts.mouse_records;
        const std::uint32_t kind = record->kind;
        if (kind > gauge::kMouseParentEnd) {
            context.Fault("mouse-kind", where, "is of kind " + std::to_string(kind) + ", which is none of 0, 1, 2 and 3");
            continue;
        }
        const auto* callback = reinterpret_cast<const void*>(record->callback);
        if (kind == gauge::kMouseChild) {
            if (callback == nullptr) context.Fault("mouse-callbacks", where + ".callback", "is NULL; a child area needs its mouse callback");
            else if (!context.Memory().InCode(callback))
                context.Fault("callback-code", where + ".callback", "is " + AddressText(callback) + ", outside the module's code");
        } else {
            const char* what = kind == gauge::kMouseEnd ? "an end record" : kind == gauge::kMouseParentBegin ? "a parent record" : "a close record";
            if (callback != nullptr) context.Fault("mouse-callbacks", where + ".callback", std::string("is set on ") + what + "; only child areas have callbacks");
            if (record->cursor != -1) context.Fault("mouse-cursor", where + ".cursor", "is " + std::to_string(record->cursor) + " on " + what + ", not -1");
            if (record->mouse_flags != 0)
                context.Fault("mouse-cursor", where + ".mouse_flags", "is " + Hex(record->mouse_flags) + " on " + what + ", not 0");
        }

        if (i == 0 && kind != gauge::kMouseParentBegin) {
            context.Fault("mouse-nesting", where, "the list must open with the outermost parent area (kind 1)");
            if (kind == gauge::kMouseEnd) return;
            continue;
        }
        if (outermost_closed && kind != gauge::kMouseEnd) {
            context.Fault("mouse-nesting", where, "follows the close of the outermost parent area, where the end record belongs");
            outermost_closed = false;
            open = kind == gauge::kMouseParentBegin ? 1 : 0;
            continue;
        }
        if (gauge_size && (kind == gauge::kMouseParentBegin || kind == gauge::kMouseChild)) {
            const GaugeBox origin = parents.empty() ? GaugeBox{} : parents.back();
            GaugeBox area{origin.x + record->box.x, origin.y + record->box.y, record->box.width, record->box.height};
            if (i == 0 && area.width == 0 && area.height == 0) area = *gauge_size;  // sized by the background
            NoteAreaOutside(context, where, area, *gauge_size);
            if (kind == gauge::kMouseParentBegin) parents.push_back(area);
        }
        if (kind == gauge::kMouseParentEnd && !parents.empty()) parents.pop_back();
        switch (kind) {
            case gauge::kMouseEnd:
                if (open > 0) context.Fault("mouse-nesting", where, "ends the list with " + Plural(open, "parent area", "parent areas") + " still open");
                return;
            case gauge::kMouseParentBegin: ++open; break;
            case gauge::kMouseChild:
                if (open == 0) context.Fault("mouse-nesting", where, "is a child area outside any parent area");
                break;
            case gauge::kMouseParentEnd:
                if (open == 0) {
                    context.Fault("mouse-nesting", where, "closes a parent area that is not open");
                } else if (--open == 0) {
                    outermost_closed = true;
                }
                break;
        }
    }
}

}  // namespace host::check
