// Linkage and ImportTable: how the host finds the module's gauges and hands
// the module its service table.
#include <cstddef>
#include <cstdio>
#include <set>

#include "check_context.h"
#include "hex.h"

namespace host::check {

namespace {

// Walks the table to its entry of id 0, looking for the service table's entry on the way. Finding
// it doesn't end the walk, since the terminator must still be shown to exist.
void CheckImports(CheckContext& context, const gauge::ImportEntry* imports) {
    const std::string where = context.FileName() + ": ImportTable";
    bool services = false;
    for (int i = 0;; ++i) {
        const std::string entry = where + "[" + std::to_string(i + 1) + "]";
        // Tested before the read, so the ending entry must be one of the first kMaxImports.
        if (i == kMaxImports) {
            context.Fault("import-table", where, "no entry of id 0 ends the table within " + std::to_string(kMaxImports) + " entries");
            break;
        }
        const auto record = context.Memory().Copy<gauge::ImportEntry>(imports + i);
        if (!record) {
            context.Fault("import-table", entry, "runs out of the module's data before an entry of id 0 ends the table");
            break;
        }
        if (record->id == 0) break;
        // Only the first entry with the services id is examined; a later one with the same id is
        // passed over.
        if (record->id != gauge::kPanelServicesImportId || services) continue;
        services = true;
        if (record->pointer != nullptr)
            context.Fault("import-table", entry + ".pointer",
                          "is " + AddressText(record->pointer) + " in the data; the host stores its service table here, so it must start NULL");
    }
    // Also runs after the walk broke off, so a table that can't be read gets this finding as well
    // unless the entry had been seen by then.
    if (!services)
        context.Fault("import-table", where, "has no entry of id " + Hex(gauge::kPanelServicesImportId, 2) + ", where the host stores its service table");
}

}  // namespace

// Checks the import table, then the linkage record, and returns the gauge headers in list order.
// The pointers are as the module gives them: not NULL, but not yet known to point inside it. A
// record that can't be copied whole gives an empty result, while a wrong module id is reported and
// the list still read.
std::vector<const gauge::GaugeHeader*> CheckLinkage(CheckContext& context, const gauge::ModuleLinkage* linkage,
                                                    const gauge::ImportEntry* imports) {
    CheckImports(context, imports);
    const std::string where = context.FileName() + ": Linkage";
    const auto head = context.Memory().Copy<gauge::ModuleLinkage>(linkage);
    if (!head) {
        context.Fault("linkage-gauges", where, "the record does not lie whole inside the module's data");
        return {};
    }
    if (head->module_id != gauge::kModuleId)
        context.Fault("linkage-module-id", where + ".module_id", "is " + Hex(head->module_id) + ", not " + Hex(gauge::kModuleId));

    std::vector<const gauge::GaugeHeader*> headers;
    // Keeps a header listed twice from being checked twice. For entries A, B, A the result is A,
    // B, though the repeat still uses up one of the kMaxGauges places.
    std::set<const gauge::GaugeHeader*> seen;
    // The list lies inside the record itself, starting at `gauges`. It is walked at its address in
    // the module rather than in `head`, so that each entry gets its own bounds check.
    const auto* list = reinterpret_cast<const gauge::GaugeHeader* const*>(reinterpret_cast<const char*>(linkage) +
                                                                           offsetof(gauge::ModuleLinkage, gauges));
    for (int i = 0;; ++i) {
        if (i == kMaxGauges) {
            context.Fault("linkage-gauges", where + ".gauges", "no NULL ends the gauge list within " + std::to_string(kMaxGauges) + " entries");
            break;
        }
        const auto header = context.Memory().Copy<const gauge::GaugeHeader*>(list + i);
        if (!header) {
            context.Fault("linkage-gauges", where + ".gauges[" + std::to_string(i + 1) + "]",
                          "runs out of the module's data before a NULL ends the gauge list");
            break;
        }
        if (*header == nullptr) break;
        if (seen.insert(*header).second) headers.push_back(*header);
    }
    if (headers.empty() && seen.empty()) context.Fault("linkage-gauges", where + ".gauges", "lists no gauge");
    return headers;
}

}  // namespace host::check
