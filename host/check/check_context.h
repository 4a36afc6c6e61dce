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
                 Reporter reporter)
        : file_name_(std::move(file_name)), memory_(memory), symbols_(symbols), resources_(resources), reporter_(std::move(reporter)) {}

    const std::string& FileName() const { return file_name_; }
    const ModuleMemory& Memory() const { return memory_; }
    const ModuleSymbols* Symbols() const { return symbols_; }

    void Fault(const char* rule, const std::string& where, const std::string& what) { reporter_({rule, where, what, false}); }
    void Note(const char* rule, const std::string& where, const std::string& what) { reporter_({rule, where, what, true}); }

    // The bitmap resource `id`, decoded once; `where` names the first record that uses it.
    const Picture& UseBitmap(std::uint32_t id, const std::string& where);
    const std::map<std::uint32_t, std::string>& BitmapUses() const { return uses_; }

    CheckCounts counts;

private:
    std::string file_name_;
    const ModuleMemory& memory_;
    const ModuleSymbols* symbols_;
    gauge::ResourceHandle resources_;
    Reporter reporter_;
    std::map<std::uint32_t, Picture> pictures_;
    std::map<std::uint32_t, std::string> uses_;
};

// One gauge as the element and mouse checks see it.
struct GaugeUnderCheck {
    std::string label;                      // its name, or "gauge N" when the name is unreadable
    const gauge::GaugeHeader* header;       // its address in the module
    std::optional<gauge::GaugeHeader> copy; // its fields
    const gauge::ElementHeader* root = nullptr;
};

// The checks, in the order the module check runs them.
std::vector<const gauge::GaugeHeader*> CheckLinkage(CheckContext& context, const gauge::ModuleLinkage* linkage,
                                                    const gauge::ImportEntry* imports);
GaugeUnderCheck CheckHeader(CheckContext& context, const gauge::GaugeHeader* header, int number);
void CheckElementTree(CheckContext& context, const GaugeUnderCheck& gauge);
void CheckMouseList(CheckContext& context, const GaugeUnderCheck& gauge);
void CheckBitmaps(CheckContext& context);

using host::Hex;

}  // namespace host::check
