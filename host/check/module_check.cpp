#include "module_check.h"

#include <memory>

#include "host_error.h"
#include "module_library.h"

namespace host::check {

int CheckReport::Faults() const {
    int faults = 0;
    for (const Finding& finding : findings) faults += finding.note ? 0 : 1;
    return faults;
}

std::vector<std::string> FaultLines(const CheckReport& report) {
    std::vector<std::string> lines;
    for (const Finding& finding : report.findings)
        if (!finding.note) lines.push_back(finding.where + ": " + finding.what + " [" + finding.rule + "]");
    return lines;
}

CheckContext::CheckContext(std::string file_name, const ModuleMemory& memory, const ModuleSymbols* symbols, gauge::ResourceHandle resources,
                           Reporter reporter)
    : file_name_(std::move(file_name)),
      symbols_(symbols),
      resources_(resources),
      reporter_(std::move(reporter)),
      reader_(
          memory, NativeLayout(), file_name_, [this](const RecordFault& fault) { reporter_({fault.rule, fault.where, fault.what, false}); },
          symbols ? std::function<bool(RecordAddress)>([symbols](RecordAddress at) {
              return symbols->FunctionAt(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at))) != nullptr;
          })
                  : std::function<bool(RecordAddress)>()) {}

void CheckModuleHere(const std::filesystem::path& path, const std::function<void(const Finding&)>& report, CheckCounts& counts) {
    const std::string file = path.filename().string();
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::Open(path);
    } catch (const HostError& error) {
        // The finding names the file already; the loader's message begins with its path.
        std::string what = error.what();
        if (const std::string path_named = path.string() + ": "; what.rfind(path_named, 0) == 0) what.erase(0, path_named.size());
        report({"module-loads", file, what});
        return;
    }
    const auto* linkage = static_cast<const gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    const auto* imports = static_cast<const gauge::ImportEntry*>(library->Symbol("ImportTable"));
    if (linkage == nullptr) report({"module-loads", file, "does not export 'Linkage'"});
    if (imports == nullptr) report({"module-loads", file, "does not export 'ImportTable'"});
    if (linkage == nullptr || imports == nullptr) return;
    const auto memory = ModuleMemory::Of(linkage);
    if (!memory) {
        report({"module-loads", file, "its 'Linkage' lies in no loaded image"});
        return;
    }
    const auto symbols = ModuleSymbols::Read(memory->FileName(), memory->Bias());
    CheckContext context(file, *memory, symbols ? &*symbols : nullptr, library->Resources(), report);

    int number = 0;
    RecordReader& reader = context.Reader();
    for (const RecordAddress header : reader.ReadLinkage(AddressOf(linkage), AddressOf(imports))) {
        const GaugeRead gauge = reader.ReadHeader(header, ++number);
        if (!gauge.view) continue;
        ++context.counts.gauges;
        CheckElementTree(context, gauge);
        CheckMouseList(context, gauge);
    }
    CheckBitmaps(context);
    counts = context.counts;
}

}  // namespace host::check
