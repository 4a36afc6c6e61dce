/*
 * Holds the table of check rules and looks entries up by name. Rules() builds the table once, on
 * the first call, and both public functions read that same table, so the pointers and spans they
 * hand out refer to shared entries that nobody copies or changes. A check reports a finding under
 * a rule's name, and that name is the key by which FindRule leads back to the rule's wording and
 * its hint. Limits kept as constants are put into the sentences while the table is built, so
 * changing such a constant changes the text too.
 */
#include "check_rules.h"

#include <vector>

#include "bitmap.h"
#include "hex.h"
#include "record_limits.h"
#include "records.h"

namespace host::check {
namespace {

// Taking long long lets limits of different integer types go through one function and be joined to
// the string literals around them. For example, kMaxBitmapSide is 4096, so the bitmap-valid rule
// reads "1 to 4096 pixels a side".
std::string N(long long number) { return std::to_string(number); }

// The rules' words take their numbers from where the host keeps them.
const std::vector<CheckRule>& Rules() {
    // Each entry gives name, rule and fix in that order; the last two are both strings, so
    // swapping them would still compile. Names must match what the checks report: CheckBitmaps
    // passes "bitmap-palette" or "bitmap-valid" as plain text, so a rename here must be made there
    // as well. A palette of 300 colours, for instance, is reported under the first. Figures typed
    // into the sentences, such as the 256 colours that PaletteFault also tests against, do not
    // follow the code and have to be changed by hand.
    static const std::vector<CheckRule> rules = {
        {"module-loads", "the file is a whole library of this host's kind, loads, and exports the data records Linkage and ImportTable",
         "let the build finish writing the file, build it for this host (the Linux build for gauge-host, the Windows one for gauge-host.exe) with add_gauge_module, which exports both records"},
        {"pe-module", "a Windows module is a whole 32-bit i386 library (PE32 DLL): its headers, its sections, its import table and its base relocations lie inside the file",
         "let the build finish writing the file, and build the module with the windows-i686 preset (add_gauge_module), which makes a 32-bit DLL"},
        {"pe-exports", "a Windows module's export table lies inside the file and exports the data records Linkage and ImportTable from its data, not its code",
         "build the module with add_gauge_module, whose exports.def exports both records and nothing else"},
        {"pe-resources", "a Windows module's resource tree lies inside the file: every directory, name and data entry, and each resource's bytes",
         "compile the module's .rc file with windres again and link it whole; a packer's or an editor's tree is not one the simulator reads"},
        {"version-info", "a version resource, where there is one, is a whole VS_VERSIONINFO block with its fixed file information",
         "write the VERSIONINFO block in the module's .rc file and compile it with windres"},
        {"wave-valid", "every \"WAV\" resource is a RIFF/WAVE image whose \"fmt \" chunk (of at least 14 bytes) and \"data\" chunk lie inside it",
         "save the sound as an uncompressed RIFF/WAVE file and name it in the .rc file as WAV"},
        {"module-survives", "reading the module's records neither crashes nor hangs the reader",
         "look for a record whose pointer leads outside the module, or a static constructor that crashes or never returns"},
        {"linkage-module-id", "Linkage.module_id is " + Hex(gauge::kModuleId), "set module_id to " + Hex(gauge::kModuleId)},
        {"linkage-gauges", "Linkage lists at least one gauge header and ends its list with NULL within " + N(kMaxGauges) + " entries",
         "list each gauge header once, then a NULL pointer"},
        {"import-table", "ImportTable has an entry of id " + Hex(gauge::kPanelServicesImportId, 2) + " whose pointer is NULL in the data, and ends with an entry of id 0 within " + N(kMaxImports),
         "declare ImportTable as {" + Hex(gauge::kPanelServicesImportId, 2) + ", NULL}, {0, NULL}"},
        {"linkage-routines", "Linkage.module_init and module_deinit are NULL or lie in the module's code",
         "point module_init and module_deinit at routines of the module, or leave them NULL"},
        {"header-record", "every gauge header lies whole inside the module's data", "point Linkage at the module's own GaugeHeader"},
        {"header-version", "GaugeHeader.version is " + Hex(gauge::kGaugeHeaderVersion), "set version to " + Hex(gauge::kGaugeHeaderVersion)},
        {"header-name", "GaugeHeader.name is a NUL-terminated printable ASCII text of 1 to " + N(kMaxNameLength) + " characters",
         "give the gauge the name by which a panel refers to it"},
        {"header-routines", "all seven gauge routines (query to kill) are set and lie in the module's code",
         "make the header with MakeGaugeHeader, which fills in the frame's routines"},
        {"root-list", "GaugeHeader.elements is a NULL-terminated list holding exactly one element, a static image (the background)",
         "list the background alone, then NULL; hang every other element below it"},
        {"element-record", "every element pointer leads to a whole, 4-byte aligned record inside the module's data",
         "point children arrays at the module's own element records"},
        {"element-kind", "every element is of kind 0 (static image), 1 (needle), 4 (icon) or 5 (moving image)",
         "set kind to the record type the element is declared as"},
        {"element-once", "every element is listed in exactly one children array, and no two elements share a children array",
         "give each element one place in the tree and each parent an array of its own"},
        {"element-cycle", "no element lists itself or one of the elements above it as a child", "remove the element from the children array that leads back up the tree"},
        {"children-end", "every children array ends with NULL within " + N(kMaxChildren) + " entries, and the tree is at most " + N(kMaxTreeDepth) + " levels deep",
         "end the children array with a NULL pointer"},
        {"element-gauge", "every element's `gauge` points at the header of the gauge it belongs to", "set gauge to &ModuleGaugeHeader"},
        {"failures-end", "every failure list ends with a record of key 0 within " + N(kMaxFailures) + " records, inside the module's data",
         "end the failure list with a {0, 0} record"},
        {"callback-code", "every value callback and mouse callback that is set lies in the module's code",
         "point the callback at one of the module's own routines, or leave it NULL"},
        {"routine-start", "every routine and callback the host calls starts a function of the module's symbol table",
         "point it at the routine itself, not into the middle of one or at data that happens to lie in code"},
        {"bitmap-present", "the bitmap of every static image, needle and moving-image strip is a bitmap resource of the module",
         "add the picture to the module's .rc file under the element's bitmap_id"},
        {"bitmap-valid", "every bitmap is an uncompressed 8-bit DIB of 1 to " + N(kMaxBitmapSide) + " pixels a side whose rows fit the resource",
         "save the picture as an uncompressed 8-bit palettised BMP"},
        {"bitmap-palette", "every bitmap has a palette of 1 to 256 colours inside its resource, and every pixel uses a colour of it",
         "save the picture with its palette, and its colours used no more than 256"},
        {"icon-pictures", "an icon has 1 to " + N(kMaxIconPictures) + " pictures; in mode 0 each, at bitmap_id + 3 x N, is a bitmap resource; in other modes the first is",
         "add the missing picture to the .rc file, or set picture_count to the pictures there are"},
        {"needle-scale", "a needle has a scale table of 2 to " + N(kMaxScalePoints) + " points inside the module's data, its values finite and strictly ascending, no point on the pivot",
         "list scale_size points in ascending order of value, each away from the pivot"},
        {"needle-scale-own", "no scale table is pointed at by two needles, in whole or in part", "give each needle a table of its own, equal in content if need be"},
        {"moving-image", "a moving image's mask at bitmap_id + 3 is a bitmap resource, its strip as wide as the mask and at least as tall, and min_value differs from max_value",
         "add a mask as wide as the strip and as tall as the window, three ids above the strip"},
        {"mouse-list-found", "the gauge's mouse list can be found without running the gauge: in a Linux module through the symbol table, from the frame's install routine; in a Windows module by its shape in the data and the address the install routine's code holds",
         "keep the Linux module's symbol table (do not strip it), and build the gauge on GaugeFrame"},
        {"mouse-list-end", "the mouse list ends with a record of kind 0 within its array, and within " + N(kMaxMouseRects) + " records",
         "end the list with {kind 0, cursor -1}"},
        {"mouse-kind", "every mouse record is of kind 0 (end), 1 (parent), 2 (child) or 3 (close)", "set kind to 0, 1, 2 or 3"},
        {"mouse-nesting", "the list opens the outermost parent first, closes every parent it opens, and closes the outermost just before the end record",
         "pair every kind 1 record with a kind 3 record, and put the end record right after the outermost close"},
        {"mouse-box", "every area's box has no negative size and lies, added to its parents', within 32-bit gauge coordinates",
         "give the box the area's own place and size inside its parent"},
        {"mouse-callbacks", "every child area has a callback; parent, close and end records have none",
         "set the child's callback, and clear it on every other record"},
        {"mouse-area-inside", "every mouse area lies inside its gauge (a note, not a fault: the host clips an area to its gauge)",
         "give the area a box that ends within the background picture"},
        {"mouse-cursor", "parent, close and end records carry cursor -1 and mouse_flags 0", "set cursor to -1 and mouse_flags to 0 on every record but the children"},
    };
    // Returning a reference is sound because the static table lives until the program ends; the
    // initialisation runs once even if several threads make the first call together.
    return rules;
}

}  // namespace

// The span views the table in the order written above and owns nothing. It stays valid because the
// vector is const and so never reallocates. An entry added to the table shows up here without
// further change.
std::span<const CheckRule> CheckRules() { return Rules(); }

// Goes through the table from the top and returns the first entry whose name matches, so a second
// entry of the same name would never be found. The match is exact, including case: "needle-scale"
// is found, "Needle-Scale" is not. The caller does not own the result and must not delete it.
const CheckRule* FindRule(const std::string& name) {
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle once the loop moved on. Comparing with a std::string compares the characters,
    // not the pointers.
    for (const CheckRule& rule : Rules())
        if (name == rule.name) return &rule;
    // An unknown name is an ordinary outcome and not an error, so a caller must test for NULL
    // before it reads the rule or the fix.
    return nullptr;
}

}  // namespace host::check
