// What the checks of one module share: its records, its resources, the
// pictures decoded so far and where findings go. The module is either a
// loaded Linux module or a Windows module file read as data; the checks see
// only what both give.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "bitmap.h"
#include "check_rules.h"
#include "hex.h"
#include "record_limits.h"
#include "record_reader.h"
#include "records.h"

namespace host::check {

struct CheckCounts {
    int gauges = 0;
    int elements = 0;
    int mouse_records = 0;
    int bitmaps = 0;
};

struct Picture {
    bool present = false;
    std::optional<Bitmap> bitmap;  // when it decodes
    std::string fault;             // why it does not
    bool palette_fault = false;
};

// A bitmap resource as the module holds it: its bytes, or why they cannot be read.
struct BitmapBytes {
    std::span<const unsigned char> bytes;
    std::string fault;
};

// A gauge's mouse list, where the module's own data gives it.
struct FoundMouseList {
    RecordAddress list = 0;
    std::size_t capacity = 0;  // records its array holds; 0 when that is not known
};

class CheckContext;

// How the checks reach one module.
struct ModuleParts {
    const RecordSource& source;
    const RecordLayout& layout;
    // Whether an address starts a function of the module's symbol table; empty without one.
    std::function<bool(RecordAddress)> function_start;
    // The bitmap resource of an id; nothing when the module has none.
    std::function<std::optional<BitmapBytes>(std::uint32_t id)> bitmap;
    // The gauge's mouse list; nothing, with a note saying why, when it cannot be found.
    std::function<std::optional<FoundMouseList>(CheckContext&, const GaugeRead&, const std::string& where)> mouse_list;
};

class CheckContext {
public:
    using Reporter = std::function<void(const Finding&)>;

    CheckContext(std::string file_name, ModuleParts parts, Reporter reporter);

    const std::string& FileName() const { return file_name_; }
    const ModuleParts& Parts() const { return parts_; }
    // The records, by the rules the host loads them by; its faults are findings.
    RecordReader& Reader() { return reader_; }

    void Fault(const char* rule, const std::string& where, const std::string& what) { reporter_({rule, where, what, false}); }
    void Note(const char* rule, const std::string& where, const std::string& what) { reporter_({rule, where, what, true}); }

    // The bitmap resource `id`, decoded once; `where` names the first record that uses it.
    const Picture& UseBitmap(std::uint32_t id, const std::string& where);
    const std::map<std::uint32_t, std::string>& BitmapUses() const { return uses_; }

    CheckCounts counts;

private:
    std::string file_name_;
    ModuleParts parts_;
    Reporter reporter_;
    RecordReader reader_;
    std::map<std::uint32_t, Picture> pictures_;
    std::map<std::uint32_t, std::string> uses_;
};

// Every check of a module's records, in order: the reader's rules for
// Linkage, ImportTable and each header, then each gauge's element tree with
// its pictures and its mouse list, then the bitmaps themselves.
void CheckRecords(CheckContext& context, RecordAddress linkage, RecordAddress imports);

void CheckElementTree(CheckContext& context, const GaugeRead& gauge);
void CheckMouseList(CheckContext& context, const GaugeRead& gauge);
void CheckBitmaps(CheckContext& context);

}  // namespace host::check
