// A Linux module, loaded into this process to be read: the records through
// the loaded image, the pictures through its resource handle, the mouse list
// through the symbol of the frame's install routine,
// GaugeFrame<Header, MouseList, Steps>::Install, without running it.
#include <memory>

#include "host_error.h"
#include "module_check.h"
#include "module_library.h"
#include "module_memory.h"
#include "module_resources.h"
#include "module_symbols.h"

namespace host::check {
namespace {

// Finds the mouse list by name: the address of the install routine gives its symbol, that symbol's
// second template argument names the list, and the symbol table gives the list's address and size.
// Each step that fails leaves a note, not a fault, and returns nothing, because not finding the
// list proves no rule broken.
std::optional<FoundMouseList> MouseListBySymbol(const ModuleSymbols* symbols, CheckContext& context, const GaugeRead& gauge, const std::string& where) {
    if (symbols == nullptr) {
        context.Note("mouse-list-found", where, "not checked: the module file has no symbol table");
        return std::nullopt;
    }
    const ModuleSymbol* install = symbols->FunctionAt(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(gauge.view->routines[kInstallRoutine])));
    // An address with no function symbol gives an empty argument list, so it ends in the same note
    // as a routine of another shape.
    const auto arguments = install ? TemplateArguments(install->name, "GaugeFrame") : std::vector<std::string>{};
    if (arguments.size() < 2) {
        context.Note("mouse-list-found", where, "not checked: the install routine is not the frame's GaugeFrame<...>::Install");
        return std::nullopt;
    }
    // The argument is an expression, and the symbol table knows only the object's own name.
    // "&list._M_elems[0]" loses the ampersand, then "[0]", then "._M_elems", leaving "list". The
    // index has to go first, since "._M_elems" is removed only from the end.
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
    // The length comes from the symbol's size, not from the list's contents: a symbol as large as
    // three MouseRect records gives 3.
    return FoundMouseList{list->address, list->size / sizeof(gauge::MouseRect)};
}

}  // namespace

void CheckModuleHere(const std::filesystem::path& path, const CheckSink& sink, CheckCounts& counts) {
    const std::string file = path.filename().string();
    // Declared ahead of everything that points into the module, so it is destroyed last, after the
    // context.
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::Open(path);
    } catch (const HostError& error) {
        sink.finding({"module-loads", file, WithoutPath(path, error.what())});
        return;
    }
    const auto* linkage = static_cast<const gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    const auto* imports = static_cast<const gauge::ImportEntry*>(library->Symbol("ImportTable"));
    // Both exports are tested before returning, so a module that lacks both gets both findings.
    if (linkage == nullptr) sink.finding({"module-loads", file, "does not export 'Linkage'"});
    if (imports == nullptr) sink.finding({"module-loads", file, "does not export 'ImportTable'"});
    if (linkage == nullptr || imports == nullptr) return;
    const auto memory = ModuleMemory::Of(linkage);
    if (!memory) {
        sink.finding({"module-loads", file, "its 'Linkage' lies in no loaded image"});
        return;
    }
    // The symbols come from the file, whose addresses differ from the loaded ones by the load
    // bias.
    const auto symbols = ModuleSymbols::Read(memory->FileName(), memory->Bias());
    // Null when no symbols could be read. The callbacks below keep this raw pointer, so `symbols`
    // must outlive the context.
    const ModuleSymbols* known = symbols ? &*symbols : nullptr;
    const gauge::ResourceHandle resources = library->Resources();
    // Supplies what differs by kind of module; the record checks work through these parts alone.
    // Without symbols `function_start` stays an empty std::function, which tells it apart from one
    // that answers false.
    ModuleParts parts{
        .source = *memory,
        .layout = NativeLayout(),
        .function_start = known ? std::function<bool(RecordAddress)>([known](RecordAddress at) {
            return known->FunctionAt(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at))) != nullptr;
        })
                                : std::function<bool(RecordAddress)>(),
        .bitmap = [resources](std::uint32_t id) -> std::optional<BitmapBytes> {
            const auto bytes = FindBitmapResource(resources, id);
            if (!bytes) return std::nullopt;
            return BitmapBytes{*bytes, {}};
        },
        .mouse_list = [known](CheckContext& context, const GaugeRead& gauge, const std::string& where) {
            return MouseListBySymbol(known, context, gauge, where);
        },
    };
    CheckContext context(file, std::move(parts), sink.finding);
    CheckRecords(context, AddressOf(linkage), AddressOf(imports));
    // Set only once the checks have run to the end; the early returns above leave the caller's
    // counts as they were.
    counts = context.counts;
}

}  // namespace host::check
