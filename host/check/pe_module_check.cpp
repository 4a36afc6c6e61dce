// A 32-bit Windows module file checked as data: its headers and directories
// by the PE reader, its records by the record reader over the 32-bit layout,
// its pictures and sound from its resource tree. Nothing of the file runs:
// it is never handed to the system's loader, so neither its entry routine
// nor any constructor of it is called.
#include <set>

#include "module_check.h"
#include "pe_file.h"
#include "pe_file_source.h"
#include "pe_mouse_list.h"
#include "pe_version.h"
#include "pe_wave.h"

namespace host::check {
namespace {

const pe::ResourceKey kBitmapType{pe::kResourceBitmap, {}};
const pe::ResourceKey kVersionType{pe::kResourceVersion, {}};
// A type known by its text instead of a number, so the id stays 0; the two keys above are the
// reverse.
const pe::ResourceKey kWaveType{0, "WAV"};

std::string MachineName(std::uint16_t machine) {
    switch (machine) {
        case pe::kMachineI386: return "i386";
        case pe::kMachineAmd64: return "x86-64";
        case 0x1C0: case 0x1C4: return "ARM";
        case 0xAA64: return "ARM64";
        default: return "machine " + Hex(machine, 4);
    }
}

// Checks one file in a single Run. It keeps references to the name, the file and the sink, so all
// three must outlive it. Findings go out through sink_.finding and plain descriptions through
// sink_.content.
class WindowsModuleCheck {
public:
    WindowsModuleCheck(const std::string& file_name, const pe::PeFile& file, const CheckSink& sink)
        : file_name_(file_name), file_(file), sink_(sink), source_(file) {}

    // Only a failed IsGaugeLibrary ends the run; import, relocation and resource faults are
    // reported and the rest is still checked. ReportResources has to follow ReadRecords, because
    // it relies on used_bitmaps_ to know which bitmaps the record check has dealt with.
    void Run(CheckCounts& counts) {
        if (!IsGaugeLibrary()) return;
        if (!file_.ImportFault().empty()) Fault("pe-module", file_name_ + ": import table", file_.ImportFault());
        if (!file_.RelocationFault().empty()) Fault("pe-module", file_name_ + ": base relocations", file_.RelocationFault());
        if (!file_.ResourceFault().empty()) Fault("pe-resources", file_name_ + ": resources", file_.ResourceFault() + "; what comes before it is read");
        ReportVersion();
        ReportSounds();
        // Both exports are looked up before either result is tested, so a problem with one does
        // not hide a problem with the other. The records are read only when both are there.
        const auto linkage = DataExport("Linkage"), imports = DataExport("ImportTable");
        if (linkage && imports) ReadRecords(*linkage, *imports, counts);
        ReportResources();
    }

private:
    void Fault(const char* rule, const std::string& where, const std::string& what) { sink_.finding({rule, where, what, false}); }

    // The tests stop at the first failure, so a file gets one finding here at most. A damaged
    // export table ends the check too, since the records can be reached only through the exports.
    bool IsGaugeLibrary() {
        if (file_.Machine() != pe::kMachineI386) {
            Fault("pe-module", file_name_, "is a Windows module for " + MachineName(file_.Machine()) + "; gauges of this panel are i386 code");
            return false;
        }
        if (!(file_.Characteristics() & pe::kCharacteristicDll)) {
            Fault("pe-module", file_name_, "is a Windows program, not a library (DLL)");
            return false;
        }
        if (!file_.ExportFault().empty()) {
            Fault("pe-exports", file_name_ + ": export table", file_.ExportFault());
            return false;
        }
        return true;
    }

    // The address of an exported data record, after a finding when it is none.
    std::optional<RecordAddress> DataExport(const std::string& name) {
        const std::string where = file_name_ + ": export " + name;
        for (const pe::Export& entry : file_.Exports()) {
            if (entry.name != name) continue;
            // Has to come before the section lookup: a forwarded entry's address leads to the text
            // naming the other library's symbol, which could lie in a perfectly ordinary data
            // section.
            if (entry.forwarded) {
                Fault("pe-exports", where, "is forwarded to another library; the record must be the module's own");
                return std::nullopt;
            }
            const pe::Section* section = file_.SectionAt(entry.rva);
            if (section == nullptr) {
                Fault("pe-exports", where, "is at " + Hex(entry.rva) + ", which lies in no section of the file");
                return std::nullopt;
            }
            if (section->Code()) {
                Fault("pe-exports", where, "lies in the code section " + section->name + "; it must be a data record");
                return std::nullopt;
            }
            return source_.AddressOf(entry.rva);
        }
        // Chooses the wording: a file with Linkage but no ImportTable is told which name it lacks,
        // while one with neither is described as no gauge module.
        bool any = false;
        for (const pe::Export& entry : file_.Exports()) any = any || entry.name == "Linkage" || entry.name == "ImportTable";
        Fault("pe-exports", file_name_,
              any ? "does not export '" + name + "'" : "exports neither Linkage nor ImportTable: a Windows library, but no gauge module");
        return std::nullopt;
    }

    void ReadRecords(RecordAddress linkage, RecordAddress imports, CheckCounts& counts) {
        // The gauges are counted ahead of the record check because PeMouseListSearch accepts an
        // array by shape alone only in a module with one gauge. Counting stops at a null pointer,
        // an unreadable one or kMaxGauges.
        int gauges = 0;
        if (const auto head = Pe32Layout().Linkage(source_, linkage))
            for (; gauges < kMaxGauges; ++gauges) {
                const auto header = Pe32Layout().Pointer(source_, head->gauges + Pe32Layout().PointerSize() * static_cast<RecordAddress>(gauges));
                if (!header || *header == 0) break;
            }
        // Shared by all gauges of the module, so its scan of the data runs once. The mouse_list
        // function below holds a reference to it, so it must stay alive for as long as the context
        // is used.
        PeMouseListSearch search(source_, Pe32Layout(), gauges);
        ModuleParts parts{
            .source = source_,
            .layout = Pe32Layout(),
            .function_start = {},
            .bitmap = [this](std::uint32_t id) -> std::optional<BitmapBytes> {
                const pe::Resource* resource = file_.FindResource(kBitmapType, {id, {}});
                if (resource == nullptr) return std::nullopt;
                // The fault travels with the data instead of being reported here, which leaves it
                // to the code that uses the bitmap.
                return BitmapBytes{resource->data, resource->fault};
            },
            .mouse_list = [this, &search](CheckContext& context, const GaugeRead& gauge, const std::string& where) {
                std::string how;
                auto found = search.Find(context, gauge, where, how);
                // Says how the list was found. When nothing is found, Find has already left a note
                // with the reason.
                if (found) sink_.content(where + ": " + how + ", at " + Hex(found->list));
                return found;
            },
        };
        CheckContext context(file_name_, std::move(parts), sink_.finding);
        CheckRecords(context, linkage, imports);
        // Replaces the caller's counts instead of adding to them; if the records are never
        // reached, those counts stay as they were passed in.
        counts = context.counts;
        // Can only be gathered after CheckRecords, which is what makes the context use bitmaps.
        for (const auto& [id, where] : context.BitmapUses()) used_bitmaps_.insert(id);
    }

    void ReportVersion() {
        for (const pe::Resource& resource : file_.Resources()) {
            if (resource.type != kVersionType) continue;
            const std::string where = file_name_ + ": version information";
            // A resource with a fault is not parsed, as its data may be incomplete. Here and when
            // parsing throws, the loop goes on to the next resource.
            if (!resource.fault.empty()) {
                Fault("version-info", where, "its resource " + resource.fault);
                continue;
            }
            try {
                const pe::VersionInfo info = pe::ParseVersionInfo(resource.data);
                std::string line = where + ": file version " + info.FileVersion();
                for (const auto& [key, value] : info.strings) line += ", " + key + " \"" + value + "\"";
                sink_.content(line);
            } catch (const pe::PeError& error) {
                Fault("version-info", where, error.what());
            }
        }
    }

    void ReportSounds() {
        for (const pe::Resource& resource : file_.Resources()) {
            if (resource.type != kWaveType) continue;
            const std::string where = file_name_ + ": \"WAV\" resource " + resource.name.Describe();
            if (!resource.fault.empty()) {
                Fault("wave-valid", where, "its resource " + resource.fault);
                continue;
            }
            try {
                sink_.content(where + ": " + pe::ReadWaveImage(resource.data).Describe());
            } catch (const pe::PeError& error) {
                Fault("wave-valid", where, error.what());
            }
        }
    }

    // Every resource, counted by type; a damaged one no element uses is a finding of its own.
    void ReportResources() {
        std::vector<std::string> bitmaps;
        std::size_t others = 0;
        for (const pe::Resource& resource : file_.Resources()) {
            // Elements refer to bitmaps by number, so a bitmap resource with a text name is
            // counted among the others.
            const bool bitmap = resource.type == kBitmapType && resource.name.text.empty();
            if (bitmap) bitmaps.push_back(Hex(resource.name.id));
            else if (resource.type != kVersionType && resource.type != kWaveType) ++others;
            // These faults have their own route: version and sound faults through the two reports
            // above, those of used bitmaps through the record check. Leaving them out avoids a
            // second finding for the same damage.
            const bool told = (bitmap && used_bitmaps_.count(resource.name.id)) || resource.type == kVersionType || resource.type == kWaveType;
            if (!resource.fault.empty() && !told)
                Fault("pe-resources", file_name_ + ": resource " + resource.name.Describe() + " of type " + resource.type.Describe(),
                      "its data: " + resource.fault);
        }
        std::string line = file_name_ + ": resources: " + std::to_string(bitmaps.size()) + (bitmaps.size() == 1 ? " bitmap" : " bitmaps");
        // Opens the bracket before the first id and closes it after the last, so without bitmaps
        // no bracket appears at all.
        for (std::size_t i = 0; i < bitmaps.size(); ++i) line += (i == 0 ? " (" : ", ") + bitmaps[i] + (i + 1 == bitmaps.size() ? ")" : "");
        for (const pe::Resource& resource : file_.Resources())
            if (resource.type == kWaveType) line += ", \"WAV\" " + resource.name.Describe() + " (" + std::to_string(resource.size) + " bytes)";
        for (const pe::Resource& resource : file_.Resources())
            if (resource.type == kVersionType) line += ", version information";
        if (others > 0) line += ", " + std::to_string(others) + " of other types";
        sink_.content(line);
    }

    const std::string& file_name_;
    const pe::PeFile& file_;
    const CheckSink& sink_;
    PeFileSource source_;
    // Ids of the bitmaps the records used; filled by ReadRecords and empty if that never ran.
    std::set<std::uint32_t> used_bitmaps_;
};

}  // namespace

// Takes the bytes over and moves them into the PeFile. A file the reader rejects gives one finding
// with the reader's message, and the counts are left alone.
void CheckWindowsModule(const std::string& file_name, std::vector<unsigned char> bytes, const CheckSink& sink, CheckCounts& counts) {
    // Optional so that construction can sit inside the try block while the file itself outlives
    // it.
    std::optional<pe::PeFile> file;
    try {
        file.emplace(std::move(bytes));
    } catch (const pe::PeError& error) {
        sink.finding({"pe-module", file_name, error.what(), false});
        return;
    }
    WindowsModuleCheck(file_name, *file, sink).Run(counts);
}

}  // namespace host::check
