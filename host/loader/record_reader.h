// The one reader of a module's records, for `check` and for the host's load,
// draw and hit testing alike: every pointer is checked against the module's
// segments before it is followed, every list and tree walk is bounded by
// record_limits.h, and every record that breaks a rule is a fault naming the
// record by its path ("Qarv.Lumo.Ralt: background > height needle > scale[7]").
// `check` reports every fault; the host refuses a module at the first fault
// it cannot draw or click around.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "record_layout.h"
#include "record_limits.h"
#include "record_source.h"

namespace host {

struct RecordFault {
    const char* rule;   // a rule of `gauge-host check --rules`
    std::string where;  // the record's path
    std::string what;
    bool usable = false;  // the host can still load, draw and click the gauge
};
using FaultSink = std::function<void(const RecordFault&)>;

struct GaugeRead {
    std::string label;  // its name, or "FILE: gauge N" while the name is unreadable
    RecordAddress header = 0;
    std::optional<HeaderView> view;  // when the header lies whole in the module
    RecordAddress root = 0;          // the root element, when the root list gives one
};

struct ElementNode {
    RecordAddress at = 0;
    ElementView view;
    std::string path;  // "background > height needle", without the gauge's label
    int depth = 0;     // 0 for the background
    std::vector<ScalePointView> scale;  // a needle's scale table, read
    std::vector<FailureView> failures;  // its failure list, read, without the end record
};

struct MouseNode {
    RecordAddress at = 0;
    MouseRectView view;
    int record = 0;  // 1-based place in the list
};

class RecordReader {
public:
    // `function_start`, when given, tells whether an address starts a function
    // the module's symbol table knows; `file_name` begins the paths of the
    // module-wide records.
    RecordReader(const RecordSource& source, const RecordLayout& layout, std::string file_name, FaultSink sink,
                 std::function<bool(RecordAddress)> function_start = {});

    const RecordSource& Source() const { return source_; }
    const RecordLayout& Layout() const { return layout_; }

    // Linkage, its routines and its gauge list, and ImportTable; the gauge
    // headers listed, each once, in order.
    std::vector<RecordAddress> ReadLinkage(RecordAddress linkage, RecordAddress imports);
    // The services entry of ImportTable, where the host stores its table; 0 when there is none.
    RecordAddress ServicesEntry(RecordAddress imports) const;
    // One gauge header: version, name, routines and root list.
    GaugeRead ReadHeader(RecordAddress header, int number);
    // The gauge's element tree, depth first, an element before its children;
    // a fault leaves out what lies below the faulty record.
    std::vector<ElementNode> ReadElementTree(const GaugeRead& gauge);
    // A mouse list of at most `capacity` records (0: as many as the limit
    // allows), up to and including its end record.
    std::vector<MouseNode> ReadMouseList(const GaugeRead& gauge, RecordAddress list, std::size_t capacity);

    // A routine the host calls: inside the module's code and, where the symbol
    // table is known, at the start of one of its functions.
    void CheckRoutine(RecordAddress routine, const std::string& where, const char* rule, bool null_allowed);

private:
    class TreeWalk;  // one walk of ReadElementTree
    void Fault(const char* rule, const std::string& where, const std::string& what, bool usable = false);

    const RecordSource& source_;
    const RecordLayout& layout_;
    std::string file_name_;
    FaultSink sink_;
    std::function<bool(RecordAddress)> function_start_;
};

}  // namespace host
