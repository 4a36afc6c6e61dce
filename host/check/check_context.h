// What the checks of one module share: its memory, its symbols, its
// resources, the pictures decoded so far and where findings go.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bitmap.h"
#include "check_rules.h"
#include "hex.h"
#include "module_memory.h"
#include "record_reader.h"
#include "module_symbols.h"
#include "record_limits.h"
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

class CheckContext {
public:
    using Reporter = std::function<void(const Finding&)>;

    CheckContext(std::string file_name, const ModuleMemory& memory, const ModuleSymbols* symbols, gauge::ResourceHandle resources,
                 Reporter reporter);

    const std::string& FileName() const { return file_name_; }
    const ModuleSymbols* Symbols() const { return symbols_; }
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
    const ModuleSymbols* symbols_;
    gauge::ResourceHandle resources_;
    Reporter reporter_;
    RecordReader reader_;
    std::map<std::uint32_t, Picture> pictures_;
    std::map<std::uint32_t, std::string> uses_;
};

// The checks, in the order the module check runs them: the reader's rules for
// Linkage, ImportTable and each header, then each gauge's element tree with
// its pictures and its mouse list, then the bitmaps themselves.
void CheckElementTree(CheckContext& context, const GaugeRead& gauge);
void CheckMouseList(CheckContext& context, const GaugeRead& gauge);
void CheckBitmaps(CheckContext& context);

using host::Hex;

}  // namespace host::check
