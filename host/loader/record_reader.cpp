/*
 * Reads a module's records and holds each to the rules of the host, reporting every breach to a
 * sink instead of stopping at the first. ReadLinkage yields the gauge header addresses, ReadHeader
 * turns one into a GaugeRead with a label and a root, and ReadElementTree and ReadMouseList work
 * from that result. Bytes are reached through the source and the layout, so the same rules serve
 * native and 32-bit modules. Lists are read up to fixed limits, and a broken list or element is
 * cut off where it fails while the rest is still read.
 */
#include "record_reader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "element_roles.h"
#include "element_tree.h"
#include "hex.h"

namespace host {
namespace {

// Six significant digits, for message text only: the rules compare the doubles themselves, so two
// values that differ can print alike.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Turns a zero-based index into the one-based position used in messages: index 0 of `scale` is
// "scale[1]".
std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i + 1) + "]"; }

std::string Plural(std::size_t count, const char* one, const char* many) { return std::to_string(count) + " " + (count == 1 ? one : many); }

// The bytes one needle's scale takes up, with `end` just past the last point. `needle` is the tree
// path of its owner, for the message when another scale overlaps it.
struct ScaleTable {
    RecordAddress begin, end;
    std::string needle;
};

// Accepts the bytes 0x20 to 0x7E. The cast makes a byte of 0x80 or more compare as a large number
// even where char is signed. An empty text passes, so the caller must test for that itself.
bool Printable(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

}  // namespace

// `function_start` may be empty, when no symbol table is known. CheckRoutine then leaves out its
// last test.
RecordReader::RecordReader(const RecordSource& source, const RecordLayout& layout, std::string file_name, FaultSink sink,
                           std::function<bool(RecordAddress)> function_start)
    : source_(source), layout_(layout), file_name_(std::move(file_name)), sink_(std::move(sink)), function_start_(std::move(function_start)) {}

void RecordReader::Fault(const char* rule, const std::string& where, const std::string& what, bool usable) {
    sink_({rule, where, what, usable});
}

// A routine the host calls must lie in the module's code; where the symbol
// table is known, it must also start one of the module's functions.
void RecordReader::CheckRoutine(RecordAddress routine, const std::string& where, const char* rule, bool null_allowed) {
    // With NULL allowed this returns silently, so an optional routine that is absent never reaches
    // the code test below.
    if (routine == 0) {
        if (!null_allowed) Fault(rule, where, "is NULL; the host calls it");
        return;
    }
    // The return keeps an address outside the code from being reported a second time as no
    // function start.
    if (!source_.InCode(routine)) {
        Fault(rule, where, "is " + AddressText(routine) + ", outside the module's code");
        return;
    }
    if (function_start_ && !function_start_(routine))
        Fault("routine-start", where, "is " + AddressText(routine) + ", which starts no function of the module's symbol table", true);
}

// Finds the services entry without reporting anything, since ReadLinkage does that. It returns the
// address of the entry itself, not its pointer field, and 0 when the table ends, runs out of data
// or passes the limit first.
RecordAddress RecordReader::ServicesEntry(RecordAddress imports) const {
    for (int i = 0; i < kMaxImports; ++i) {
        const RecordAddress at = imports + i * layout_.ImportSize();
        const auto entry = layout_.Import(source_, at);
        if (!entry || entry->id == 0) return 0;
        if (entry->id == gauge::kPanelServicesImportId) return at;
    }
    return 0;
}

std::vector<RecordAddress> RecordReader::ReadLinkage(RecordAddress linkage, RecordAddress imports) {
    const std::string imports_where = file_name_ + ": ImportTable";
    bool services = false;
    for (int i = 0;; ++i) {
        const std::string entry_where = Index(imports_where, static_cast<std::size_t>(i));
        // Tested before the read, so at most 16 entries are looked at, and the end entry must be
        // among them: 15 others can precede it.
        if (i == kMaxImports) {
            Fault("import-table", imports_where, "no entry of id 0 ends the table within " + std::to_string(kMaxImports) + " entries");
            break;
        }
        const auto entry = layout_.Import(source_, imports + i * layout_.ImportSize());
        if (!entry) {
            Fault("import-table", entry_where, "runs out of the module's data before an entry of id 0 ends the table");
            break;
        }
        if (entry->id == 0) break;
        // Only the first services entry counts, the same one ServicesEntry returns. Later ones
        // with that id are passed over.
        if (entry->id != gauge::kPanelServicesImportId || services) continue;
        services = true;
        if (entry->pointer != 0)
            Fault("import-table", entry_where + ".pointer",
                  "is " + AddressText(entry->pointer) + " in the data; the host stores its service table here, so it must start NULL", true);
    }
    // Also reached after a table that broke off, so an unended table without the entry gives two
    // faults.
    if (!services)
        Fault("import-table", imports_where, "has no entry of id " + Hex(gauge::kPanelServicesImportId, 2) + ", where the host stores its service table");

    const std::string where = file_name_ + ": Linkage";
    // The import table has been checked by now, so its faults are reported even when the linkage
    // cannot be read.
    const auto head = layout_.Linkage(source_, linkage);
    if (!head) {
        Fault("linkage-gauges", where, "the record does not lie whole inside the module's data");
        return {};
    }
    if (head->module_id != gauge::kModuleId)
        Fault("linkage-module-id", where + ".module_id", "is " + Hex(head->module_id) + ", not " + Hex(gauge::kModuleId), true);
    // A module may leave out both routines, so NULL is allowed here, unlike for the routines of a
    // gauge header.
    CheckRoutine(head->module_init, where + ".module_init", "linkage-routines", true);
    CheckRoutine(head->module_deinit, where + ".module_deinit", "linkage-routines", true);

    std::vector<RecordAddress> headers;
    // Needed beside `headers` to drop repeated pointers while keeping the order of the list.
    std::set<RecordAddress> seen;
    for (int i = 0;; ++i) {
        if (i == kMaxGauges) {
            Fault("linkage-gauges", where + ".gauges", "no NULL ends the gauge list within " + std::to_string(kMaxGauges) + " entries");
            break;
        }
        const auto header = layout_.Pointer(source_, head->gauges + i * layout_.PointerSize());
        if (!header) {
            Fault("linkage-gauges", Index(where + ".gauges", static_cast<std::size_t>(i)), "runs out of the module's data before a NULL ends the gauge list");
            break;
        }
        if (*header == 0) break;
        // A header listed twice is read once, at its first place: the list A, B, A, NULL gives A,
        // B.
        if (seen.insert(*header).second) headers.push_back(*header);
    }
    if (seen.empty()) Fault("linkage-gauges", where + ".gauges", "lists no gauge");
    // A list that broke off still returns the headers found before the break, so those gauges can
    // be checked too.
    return headers;
}

// `number` counts from 1. It gives the gauge a label until its name is known, and it names the
// slot in the gauge list, so number 3 is reported as gauges[3].
GaugeRead RecordReader::ReadHeader(RecordAddress header, int number) {
    GaugeRead gauge{.label = file_name_ + ": gauge " + std::to_string(number), .header = header};
    // The alignment is tested first, and the short circuit keeps a misaligned header from being
    // read. The same condition stores the view, which stays empty when the record is not whole.
    if (header % 4 != 0 || !(gauge.view = layout_.Header(source_, header))) {
        Fault("header-record", Index(file_name_ + ": Linkage.gauges", static_cast<std::size_t>(number - 1)),
              "is " + AddressText(header) + (header % 4 != 0 ? ", not aligned to 4 bytes" : ", which is not a whole gauge header inside the module's data"));
        gauge.view.reset();
        return gauge;
    }
    const HeaderView& view = *gauge.view;
    // A NULL name is not looked up. It gets its own wording below, apart from a text that has no
    // end within the limit.
    const auto name = view.name ? source_.Text(view.name, kMaxNameLength) : std::nullopt;
    // The order matters: `*name` may be used only once the first test has shown that there is a
    // text.
    if (!name || name->empty() || !Printable(*name)) {
        const std::string why = view.name == 0 ? "is NULL"
                                : !name ? "is not a NUL-terminated text of at most " + std::to_string(kMaxNameLength) + " characters inside the module"
                                : name->empty() ? "is empty"
                                                : "holds characters that are not printable ASCII";
        Fault("header-name", gauge.label + ": header.name", why);
    } else {
        // From here on, faults carry the gauge's own name. With a bad name the numbered label
        // stays, and the other fields are still checked.
        gauge.label = *name;
    }
    if (view.version != gauge::kGaugeHeaderVersion)
        Fault("header-version", gauge.label + ": header.version", "is " + Hex(view.version) + ", not " + Hex(gauge::kGaugeHeaderVersion), true);
    // All seven routines are required, and index i picks both the address and its name for the
    // message.
    for (std::size_t i = 0; i < view.routines.size(); ++i)
        CheckRoutine(view.routines[i], gauge.label + ": header." + kGaugeRoutineNames[i], "header-routines", false);

    const std::string where = gauge.label + ": header.elements";
    if (view.elements == 0) {
        Fault("root-list", where, "is NULL; it must list the background");
        return gauge;
    }
    int count = 0;
    // Kept local until the list and the kind have passed, so an early return leaves gauge.root
    // unassigned.
    RecordAddress root = 0;
    // Walks to the NULL even though only the first entry is used, because the list must end and
    // extra elements must be counted.
    for (;; ++count) {
        if (count == kMaxRootElements) {
            Fault("root-list", where, "no NULL ends the root element list within " + std::to_string(kMaxRootElements) + " entries");
            return gauge;
        }
        const auto element = layout_.Pointer(source_, view.elements + count * layout_.PointerSize());
        if (!element) {
            Fault("root-list", Index(where, static_cast<std::size_t>(count)), "runs out of the module's data before a NULL ends the list");
            return gauge;
        }
        if (*element == 0) break;
        if (count == 0) root = *element;
    }
    if (count == 0) {
        Fault("root-list", where, "is empty; it must list the background");
        return gauge;
    }
    // Extra elements do not stop the reading. For P, Q, NULL the count is 2, and the tree is read
    // from P.
    if (count > 1) Fault("root-list", where, "lists " + std::to_string(count) + " elements; the background must be the only one", true);
    // Looks at the first word alone, which is the kind. If it cannot be read, nothing is said
    // here, because the tree walk reports the root as an unreadable element.
    const auto kind = source_.Copy<std::uint32_t>(root);
    if (kind && *kind != gauge::kStaticImage) {
        Fault("root-list", where + "[1]", "is an element of kind " + std::to_string(*kind) + "; the root must be a static image");
        return gauge;
    }
    gauge.root = root;
    return gauge;
}

// The walk over one gauge's tree, depth first, with what it has met so far. Each tree gets a fresh
// object, so repeated elements, shared arrays and overlapping scales are noticed within one gauge
// and not between two. It holds references to the reader and the gauge, which must outlive it.
class RecordReader::TreeWalk {
public:
    TreeWalk(RecordReader& reader, const GaugeRead& gauge) : reader_(reader), source_(reader.Source()), layout_(reader.Layout()), gauge_(gauge) {}

    // Meant for one call, since it moves the collected nodes out.
    std::vector<ElementNode> Run() {
        Visit(gauge_.root, {}, "", gauge_.label + ": header.elements[1]", 0);
        return std::move(nodes_);
    }

private:
    void Fault(const char* rule, const std::string& where, const std::string& what, bool usable = false) { reader_.Fault(rule, where, what, usable); }

    // `parent` is the tree path of the element above, "" for the root; `slot`
    // names the pointer that led here, for a record that cannot be read.
    void Visit(RecordAddress element, const std::vector<int>& place, const std::string& parent, const std::string& slot, int depth) {
        if (element % 4 != 0) {
            Fault("element-record", slot, "is " + AddressText(element) + ", not aligned to 4 bytes");
            return;
        }
        // The header is read before the body because the kind it holds decides how large the
        // record is.
        auto view = layout_.ElementHeader(source_, element);
        if (!view) {
            Fault("element-record", slot, "is " + AddressText(element) + ", which is not an element inside the module's data");
            return;
        }
        const std::string name = ElementName(gauge_.label, place, view->kind, view->bitmap_id);
        const std::string tree = parent.empty() ? name : parent + " > " + name;
        const std::string path = gauge_.label + ": " + tree;
        // Recorded before the kind and the body are checked, so an element that fails there still
        // counts as listed, and a second pointer to it is reported as a repeat. The cycle message
        // also depends on the path being here before the children are visited.
        listed_[element] = tree;
        // An unknown kind ends this branch, because neither the body nor its length can be known.
        const std::size_t size = layout_.ElementSize(view->kind);
        if (size == 0) {
            Fault("element-kind", path, "is of kind " + std::to_string(view->kind) + ", which is none of 0, 1, 4 and 5");
            return;
        }
        if (!layout_.ElementBody(source_, element, *view)) {
            Fault("element-record", path,
                  "the " + std::string(ElementKindName(view->kind)) + " record (" + std::to_string(size) + " bytes) runs past the end of the module's data");
            return;
        }
        // Counts accepted elements, so the tree may have exactly 4096 and the next one is refused
        // before its children are followed.
        if (nodes_.size() == static_cast<std::size_t>(kMaxElements)) {
            Fault("children-end", path, "the tree has more than " + std::to_string(kMaxElements) + " elements");
            return;
        }
        if (view->gauge != gauge_.header) Fault("element-gauge", path + ".gauge", "is " + AddressText(view->gauge) + ", not the header of " + gauge_.label, true);
        ElementNode node{.at = element, .view = *view, .path = tree, .depth = depth};
        if (view->failures != 0) node.failures = ReadFailures(view->failures, path + ".failures");
        // Static images have no value callback to check.
        if (view->kind != gauge::kStaticImage) CheckCallback(view->value_callback, path + ".value_callback");
        if (view->kind == gauge::kNeedle) ReadScale(node, path);
        if (view->kind == gauge::kIcon && (view->picture_count < 1 || view->picture_count > kMaxIconPictures))
            Fault("icon-pictures", path + ".picture_count",
                  "is " + std::to_string(view->picture_count) + "; an icon has 1 to " + std::to_string(kMaxIconPictures) + " pictures", true);
        // Equal ends give no range to place a value in. A falling range such as 10 to 0 passes,
        // since only equality is refused.
        if (view->kind == gauge::kMovingImage && (!std::isfinite(view->min_value) || !std::isfinite(view->max_value) || view->min_value == view->max_value))
            Fault("moving-image", path + ".max_value", "the range " + Number(view->min_value) + " to " + Number(view->max_value) + " does not place the strip",
                  true);
        // Stored before the children are visited, so a parent always precedes its descendants: a
        // root A with children B and C, where B has the child D, gives A, B, D, C. `node` is moved
        // from here, so the lines below use `view`.
        nodes_.push_back(std::move(node));
        if (view->children == 0) return;
        // Pushed and popped around the children, so the stack holds just the elements on the path
        // from the root to the one being visited.
        ancestors_.push_back(element);
        VisitChildren(view->children, place, tree, depth);
        ancestors_.pop_back();
    }

    void VisitChildren(RecordAddress children, const std::vector<int>& place, const std::string& tree, int depth) {
        const std::string where = gauge_.label + ": " + tree + ".children";
        // The first parent to reach an array owns it. A second one is reported and its children
        // are not walked again.
        const auto [owner, fresh] = arrays_.emplace(children, tree);
        if (!fresh) {
            Fault("element-once", where, "is the same array as " + owner->second + ".children; each parent needs its own");
            return;
        }
        // The whole array is read before any child is visited, so an array that has no end
        // contributes no children at all.
        std::vector<RecordAddress> list;
        for (;;) {
            // The limit includes the NULL, so 255 children are the most that pass. With 256 the
            // loop stops here before it reads the next entry.
            if (list.size() == kMaxChildren) {
                Fault("children-end", where, "no NULL ends the array within " + std::to_string(kMaxChildren) + " entries");
                return;
            }
            const auto child = layout_.Pointer(source_, children + list.size() * layout_.PointerSize());
            if (!child) {
                Fault("children-end", Index(where, list.size()), "runs out of the module's data before a NULL ends the array");
                return;
            }
            if (*child == 0) break;
            list.push_back(*child);
        }
        // The root has depth 0, so elements at depth 32 are kept but the arrays below them are not
        // followed. This also bounds the recursion.
        if (depth >= kMaxTreeDepth) {
            Fault("children-end", where, "the tree goes deeper than " + std::to_string(kMaxTreeDepth) + " levels");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const RecordAddress child = list[i];
            const std::string slot = Index(where, i);
            bool above = false;
            // Ancestors are in `listed_` too, so this test must come first, or a loop in the tree
            // would be reported as a mere repeat.
            for (const RecordAddress ancestor : ancestors_) above = above || ancestor == child;
            if (above) {
                Fault("element-cycle", slot, "leads back up to " + listed_[child] + ", which is already above it");
                continue;
            }
            // The earlier listing stands and this slot is skipped, so each element appears at most
            // once in the result.
            if (const auto first = listed_.find(child); first != listed_.end()) {
                Fault("element-once", slot, "lists " + first->second + " a second time");
                continue;
            }
            // The place is the chain of one-based slots from the root: the second child of the
            // root's first child is {1, 2}. It follows the slot, so a skipped child does not
            // renumber those after it.
            std::vector<int> child_place = place;
            child_place.push_back(static_cast<int>(i + 1));
            Visit(child, child_place, tree, slot, depth + 1);
        }
    }

    // The host acts on every record of a failure list at every update and
    // draw, so a list must end for the host to know it. A list several
    // elements share is read once.
    std::vector<FailureView> ReadFailures(RecordAddress list, const std::string& where) {
        // A list known to be broken is found here as well, as an empty one, so its fault is
        // reported once however many elements share it.
        if (const auto read = failure_lists_.find(list); read != failure_lists_.end()) return read->second;
        // The entry is made before reading, and a reference into a std::map stays valid when other
        // entries are added.
        std::vector<FailureView>& records = failure_lists_[list];
        for (int i = 0; i < kMaxFailures; ++i) {
            const auto record = layout_.Failure(source_, list + i * layout_.FailureSize());
            if (!record) {
                Fault("failures-end", Index(where, static_cast<std::size_t>(i)), "runs out of the module's data before a record of key 0 ends the list");
                // Drops the records read so far: a list without an end counts as no list, not as a
                // shorter one.
                records.clear();
                return records;
            }
            // The end record is not part of the result.
            if (record->key == 0) return records;
            records.push_back(*record);
        }
        Fault("failures-end", where, "no record of key 0 ends the list within " + std::to_string(kMaxFailures) + " records");
        records.clear();
        return records;
    }

    // A NULL callback is accepted here for every kind of element that has one.
    void CheckCallback(RecordAddress callback, const std::string& where) { reader_.CheckRoutine(callback, where, "callback-code", true); }

    // Reads a needle's scale table into the node.
    void ReadScale(ElementNode& node, const std::string& path) {
        const ElementView& needle = node.view;
        // A needle without a table is drawn as its picture stands.
        const bool drawable_without = needle.scale_size == 0;
        // The size is not judged when there is no table. It only decides whether the fault is
        // marked usable, which it is for a size of 0.
        if (needle.scale == 0) {
            Fault("needle-scale", path + ".scale", "is NULL; a needle needs a scale table", drawable_without);
            return;
        }
        // A size of 1 is reported as usable and its point is still read. A size of 0 is reported
        // as usable and ends here, and a size of 300 is reported as not usable and ends here.
        if (needle.scale_size < 2 || needle.scale_size > kMaxScalePoints) {
            Fault("needle-scale", path + ".scale_size",
                  "is " + std::to_string(needle.scale_size) + "; a scale has 2 to " + std::to_string(kMaxScalePoints) + " points",
                  needle.scale_size <= kMaxScalePoints);
            if (needle.scale_size > kMaxScalePoints || needle.scale_size == 0) return;
        }
        // The size is at most 256 by now, so the product stays small: 256 points of 24 bytes are
        // 6144.
        const std::size_t bytes = needle.scale_size * layout_.ScalePointSize();
        // Covers the table in one test, and the loop below relies on it when it uses each point
        // without asking whether it was read.
        if (!source_.Holds(needle.scale, bytes)) {
            Fault("needle-scale", path + ".scale",
                  "a table of " + std::to_string(needle.scale_size) + " points at " + AddressText(needle.scale) + " does not lie inside the module's data");
            return;
        }
        // The ends are exclusive, so tables at 0x1000 to 0x1030 and 0x1030 to 0x1060 only touch
        // and pass, while one starting at 0x1018 would overlap the first.
        for (const ScaleTable& table : scales_)
            if (needle.scale < table.end && table.begin < needle.scale + bytes)
                Fault("needle-scale-own", path + ".scale", "shares its points with the scale of " + table.needle, true);
        // Cuts the gauge's label and the ": " after it from the path, as the message gives its own
        // gauge name.
        scales_.push_back({needle.scale, needle.scale + bytes, path.substr(gauge_.label.size() + 2)});

        for (std::size_t i = 0; i < needle.scale_size; ++i) {
            const ScalePointView point = *layout_.ScalePoint(source_, needle.scale + i * layout_.ScalePointSize());
            const std::string where = path + " > " + Index("scale", i);
            if (!std::isfinite(point.value)) {
                // The renderer turns a needle between points by their values; NaN gives no direction.
                Fault("needle-scale", where, "value " + Number(point.value) + " is not a finite number", !std::isnan(point.value));
            } else if (i > 0) {
                // The previous point is there even if it was faulty, because each pass of the loop
                // stores its point.
                const double before = node.scale.back().value;
                // A previous value that is not finite has been reported already and is no measure
                // for this one. Of the rest, 10 after 10 is marked usable and 5 after 10 is not.
                // Writing the test with a negated `>` refuses both.
                if (std::isfinite(before) && !(point.value > before)) {
                    Fault("needle-scale", where, "value " + Number(point.value) + " does not rise above " + Number(before) + " of " + Index("scale", i - 1),
                          point.value == before);
                }
            }
            // Needs both coordinates to match. A point straight above or beside the pivot still
            // gives a direction.
            if (point.x == needle.position.x && point.y == needle.position.y)
                Fault("needle-scale", where,
                      "lies on the pivot (" + std::to_string(point.x) + ", " + std::to_string(point.y) + "), so it gives no direction", true);
            // Faulty points are kept too, so the index in the node equals the index in the
            // module's table.
            node.scale.push_back(point);
        }
    }

    RecordReader& reader_;
    const RecordSource& source_;
    const RecordLayout& layout_;
    const GaugeRead& gauge_;
    std::vector<ElementNode> nodes_;
    // Element address to tree path, for each element whose header could be read. It serves to find
    // repeats and to name the first place.
    std::map<RecordAddress, std::string> listed_;
    // Address of a children array to the tree path of the element that owns it.
    std::map<RecordAddress, std::string> arrays_;
    std::vector<RecordAddress> ancestors_;
    // Failure lists by address, with an empty entry for a broken list.
    std::map<RecordAddress, std::vector<FailureView>> failure_lists_;
    std::vector<ScaleTable> scales_;
};

// A root of 0 means that ReadHeader found no usable root and has reported why, so the tree is
// empty without a further fault.
std::vector<ElementNode> RecordReader::ReadElementTree(const GaugeRead& gauge) {
    if (gauge.root == 0) return {};
    return TreeWalk(*this, gauge).Run();
}

// `capacity` is the number of records in the array when it is known, and 0 when it is not. The
// result holds every record that could be read, in list order, including the end record and those
// with faults.
std::vector<MouseNode> RecordReader::ReadMouseList(const GaugeRead& gauge, RecordAddress list, std::size_t capacity) {
    const std::string label = gauge.label + ": mouse list";
    constexpr auto kMost = static_cast<std::size_t>(kMaxMouseRects);
    // A capacity of 5 limits the list to 5 records, and one of 0 or 2000 to 1024.
    const std::size_t limit = capacity == 0 ? kMost : std::min(capacity, kMost);
    std::vector<MouseNode> nodes;

    std::size_t open = 0;           // parent areas enclosing the next record
    bool outermost_closed = false;  // then only the end record may follow
    // Both stacks start with the gauge's origin and keep one entry more than `open`, so back() is
    // valid even outside every parent. The values are 64 bits wide so that sums of 32-bit offsets
    // cannot overflow before they are compared.
    std::vector<std::int64_t> left{0}, top{0};  // where each open parent lies, in gauge coordinates
    for (std::size_t i = 0;; ++i) {
        if (i == limit) {
            Fault("mouse-list-end", label,
                  "no record of kind 0 ends the list within " + Plural(limit, "record", "records") + (limit == capacity ? " of its array" : ""));
            return nodes;
        }
        const std::string where = label + "[" + std::to_string(i + 1) + "]";
        const RecordAddress at = list + i * layout_.MouseRectSize();
        // A misaligned record is not read. The message below uses the same test to tell this case
        // from data that ran out.
        const auto record = at % 4 == 0 ? layout_.MouseRect(source_, at) : std::nullopt;
        if (!record) {
            Fault("mouse-list-end", where,
                  at % 4 != 0 ? "is " + AddressText(at) + ", not aligned to 4 bytes" : "runs out of the module's data before a record of kind 0 ends the list");
            return nodes;
        }
        // Stored before any rule is applied, so the positions in the result match those in the
        // list.
        nodes.push_back({.at = at, .view = *record, .record = static_cast<int>(i + 1)});
        const std::uint32_t kind = record->kind;
        // An unknown kind says nothing about nesting, so the record is skipped and the open areas
        // stay as they are.
        if (kind > gauge::kMouseParentEnd) {
            Fault("mouse-kind", where, "is of kind " + std::to_string(kind) + ", which is none of 0, 1, 2 and 3");
            continue;
        }
        if (kind == gauge::kMouseChild) {
            if (record->callback == 0) Fault("mouse-callbacks", where + ".callback", "is NULL; a child area needs its mouse callback", true);
            else CheckRoutine(record->callback, where + ".callback", "callback-code", true);
        } else {
            const char* what = kind == gauge::kMouseEnd ? "an end record" : kind == gauge::kMouseParentBegin ? "a parent record" : "a close record";
            if (record->callback != 0) Fault("mouse-callbacks", where + ".callback", std::string("is set on ") + what + "; only child areas have callbacks", true);
            if (record->cursor != -1) Fault("mouse-cursor", where + ".cursor", "is " + std::to_string(record->cursor) + " on " + what + ", not -1", true);
            if (record->mouse_flags != 0) Fault("mouse-cursor", where + ".mouse_flags", "is " + Hex(record->mouse_flags) + " on " + what + ", not 0", true);
        }
        if (kind == gauge::kMouseChild || kind == gauge::kMouseParentBegin) {
            const gauge::MouseBox& box = record->box;
            // A box is placed relative to its enclosing parent. Inside a parent at (100, 50), a
            // box at (10, 5) lies at (110, 55) in the gauge.
            const std::int64_t x = left.back() + box.x, y = top.back() + box.y;
            // The size is judged first, so a box with a negative size gets this fault alone.
            if (box.width < 0 || box.height < 0)
                Fault("mouse-box", where + ".box", "is " + std::to_string(box.width) + " x " + std::to_string(box.height) + "; a box has no negative size", true);
            else if (x + box.width > INT32_MAX || y + box.height > INT32_MAX || x < INT32_MIN || y < INT32_MIN)
                // No click the host delivers reaches past 32-bit coordinates: such a box is a wrong number.
                Fault("mouse-box", where + ".box", "reaches (" + std::to_string(x + box.width) + ", " + std::to_string(y + box.height) +
                                                       ") in the gauge, past what a 32-bit coordinate holds");
            // Pushed even when the box was faulty, so that the matching close record pops the
            // right entry.
            if (kind == gauge::kMouseParentBegin) {
                left.push_back(x);
                top.push_back(y);
            }
        }

        // A wrong opening is reported once and skips the nesting rules below, so a child in first
        // place is not also reported as lying outside any parent.
        if (i == 0 && kind != gauge::kMouseParentBegin) {
            Fault("mouse-nesting", where, "the list must open with the outermost parent area (kind 1)");
            if (kind == gauge::kMouseEnd) return nodes;
            continue;
        }
        // Reported once, after which reading starts afresh: a new parent counts as open, as it was
        // pushed above, and any other kind leaves no area open.
        if (outermost_closed && kind != gauge::kMouseEnd) {
            Fault("mouse-nesting", where, "follows the close of the outermost parent area, where the end record belongs");
            outermost_closed = false;
            open = kind == gauge::kMouseParentBegin ? 1 : 0;
            continue;
        }
        switch (kind) {
            case gauge::kMouseEnd:
                if (open > 0) Fault("mouse-nesting", where, "ends the list with " + Plural(open, "parent area", "parent areas") + " still open");
                // The end record finishes the list even with areas still open, since nothing after
                // it belongs to the list.
                return nodes;
            case gauge::kMouseParentBegin: ++open; break;
            case gauge::kMouseChild:
                if (open == 0) Fault("mouse-nesting", where, "is a child area outside any parent area");
                break;
            case gauge::kMouseParentEnd:
                if (open == 0) {
                    Fault("mouse-nesting", where, "closes a parent area that is not open");
                } else {
                    // The size test keeps the origin at the bottom of both stacks.
                    if (left.size() > 1) left.pop_back(), top.pop_back();
                    // Two parents opened one inside the other take `open` to 2. The first close
                    // brings it to 1, and the second to 0, after which only the end record may
                    // follow.
                    if (--open == 0) outermost_closed = true;
                }
                break;
        }
    }
}

}  // namespace host
