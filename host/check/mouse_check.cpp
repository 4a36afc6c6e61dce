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

std::optional<FoundList> FindMouseList(CheckContext& context, const GaugeRead& gauge, const std::string& where) {
    const ModuleSymbols* symbols = context.Symbols();
    if (symbols == nullptr) {
        context.Note("mouse-list-found", where, "not checked: the module file has no symbol table");
        return std::nullopt;
    }
    const ModuleSymbol* install = symbols->FunctionAt(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(gauge.view->routines[kInstallRoutine])));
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

}  // namespace

void CheckMouseList(CheckContext& context, const GaugeRead& gauge) {
    if (!gauge.view || gauge.view->routines[kInstallRoutine] == 0) return;
    const auto found = FindMouseList(context, gauge, gauge.label + ": mouse list");
    if (!found) return;
    const auto nodes = context.Reader().ReadMouseList(gauge, AddressOf(found->list), found->capacity);
    context.counts.mouse_records += static_cast<int>(nodes.size());
}

}  // namespace host::check
