// Each gauge header: version, name, the seven routines and the root list.
#include "check_context.h"
#include "gauge_routines.h"

namespace host::check {
namespace {

// True when each byte lies in 0x20 to 0x7E. A byte such as 0xE9 becomes 233 through the cast and
// fails the upper bound. An empty text passes, so the caller tests for that itself.
bool Printable(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// Needs `gauge.copy` to be filled. The loop goes on after a fault, so each bad routine is named;
// NULL is tested first to get its own message rather than count as an address outside the code.
void CheckRoutines(CheckContext& context, const GaugeUnderCheck& gauge) {
    const gauge::GaugeHeader& header = *gauge.copy;
    const auto routines = GaugeRoutines(header);
    for (const auto& routine : routines) {
        const std::string where = gauge.label + ": header." + routine.name;
        if (routine.routine == nullptr)
            context.Fault("header-routines", where, "is NULL; the host calls every one of the seven routines");
        else if (!context.Memory().InCode(routine.routine))
            context.Fault("header-routines", where, "is " + AddressText(routine.routine) + ", outside the module's code");
    }
}

// Walks the NULL-ended list in the module, records its first element in `gauge.root`, then
// requires that it be the only one and a static image. `gauge.root` is set during the walk, so it
// can be filled even when the list is then reported.
void CheckRootList(CheckContext& context, GaugeUnderCheck& gauge) {
    const std::string where = gauge.label + ": header.elements";
    const auto* list = gauge.copy->elements;
    if (list == nullptr) {
        context.Fault("root-list", where, "is NULL; it must list the background");
        return;
    }
    int count = 0;
    for (;; ++count) {
        // The limit is tested before the read, so the ending NULL must be among the first
        // kMaxRootElements entries. With a limit of 4, four elements followed by a NULL are still
        // reported, because the fifth entry is not read.
        if (count == kMaxRootElements) {
            context.Fault("root-list", where, "no NULL ends the root element list within " + std::to_string(kMaxRootElements) + " entries");
            return;
        }
        // The entry is copied through the bounds check, as the list pointer itself comes from the
        // module and may lead anywhere.
        const auto element = context.Memory().Copy<const gauge::ElementHeader*>(list + count);
        if (!element) {
            context.Fault("root-list", where + "[" + std::to_string(count + 1) + "]", "runs out of the module's data before a NULL ends the list");
            return;
        }
        if (*element == nullptr) break;
        if (count == 0) gauge.root = *element;
    }
    if (count != 1) {
        context.Fault("root-list", where, count == 0 ? "is empty; it must list the background" :
                                                       "lists " + std::to_string(count) + " elements; the background must be the only one");
        return;
    }
    // The count is 1 here, so the root has been set. Only the kind at the element's start is read,
    // and a root whose kind can't be read gets no finding from this function.
    const auto kind = context.Memory().Copy<std::uint32_t>(gauge.root);
    if (kind && *kind != gauge::kStaticImage)
        context.Fault("root-list", where + "[1]", "is an element of kind " + std::to_string(*kind) + "; the root must be a static image");
}

}  // namespace

// Copies the header out of the module first, since the later checks all work on that copy. When it
// can't be copied, the gauge comes back with an empty `copy`, which the caller must test before
// using it. `number` is the gauge's place in the list and appears in messages as given.
GaugeUnderCheck CheckHeader(CheckContext& context, const gauge::GaugeHeader* header, int number) {
    GaugeUnderCheck gauge{.label = context.FileName() + ": gauge " + std::to_string(number), .header = header};
    gauge.copy = context.Memory().Copy<gauge::GaugeHeader>(header);
    if (!gauge.copy) {
        context.Fault("header-record", context.FileName() + ": Linkage.gauges[" + std::to_string(number) + "]",
                      "is " + AddressText(header) + ", which is not a whole gauge header inside the module's data");
        return gauge;
    }
    ++context.counts.gauges;
    // A NULL name pointer and an unreadable text both end up as nullopt; the message below tells
    // them apart by looking at the pointer again.
    const auto name = gauge.copy->name ? context.Memory().Text(gauge.copy->name, kMaxNameLength) : std::nullopt;
    if (!name || name->empty() || !Printable(*name)) {
        const std::string why = gauge.copy->name == nullptr ? "is NULL"
                                : !name ? "is not a NUL-terminated text of at most " + std::to_string(kMaxNameLength) + " characters inside the module"
                                : name->empty() ? "is empty"
                                                : "holds characters that are not printable ASCII";
        context.Fault("header-name", gauge.label + ": header.name", why);
    } else {
        // From here on findings carry the gauge's own name. Until the name has passed, the label
        // is the file name and number, so a bad name is never used as a label.
        gauge.label = *name;
    }
    // A wrong version is reported but doesn't stop the checks of the routines and the root list.
    if (gauge.copy->version != gauge::kGaugeHeaderVersion)
        context.Fault("header-version", gauge.label + ": header.version", "is " + Hex(gauge.copy->version) + ", not " + Hex(gauge::kGaugeHeaderVersion));
    CheckRoutines(context, gauge);
    CheckRootList(context, gauge);
    return gauge;
}

}  // namespace host::check
