#include "loaded_module.h"

#include <cstdio>
#include <cstring>

#include "gauge_routines.h"
#include "hex.h"
#include "host_error.h"
#include "module_fpu.h"
#include "module_resources.h"
#include "record_limits.h"

namespace host {
namespace {

// A gauge name must be short printable text before the host uses it in messages.
bool ReadableName(const char* name) {
    if (name == nullptr) return false;
    for (std::size_t i = 0; i <= kMaxNameLength; ++i) {
        if (name[i] == '\0') return i > 0;
        if (static_cast<unsigned char>(name[i]) < 0x20 || static_cast<unsigned char>(name[i]) > 0x7E) return false;
    }
    return false;
}

void CheckHeader(const std::string& where, const gauge::GaugeHeader& header) {
    if (!ReadableName(header.name)) throw HostError(where + ": gauge name is missing or not a short text");
    const std::string gauge = where + ": gauge \"" + header.name + "\"";
    if (header.elements == nullptr || header.elements[0] == nullptr) throw HostError(gauge + ": root element list is empty");
    const auto routines = GaugeRoutines(header);
    for (const auto& routine : routines)
        if (routine.routine == nullptr) throw HostError(gauge + ": routine '" + routine.name + "' is missing");
}

}  // namespace

LoadedModule::LoadedModule(const std::filesystem::path& path, gauge::PanelServices* services)
    : path_(path), file_name_(path.filename().string()), library_(ModuleLibrary::Open(path)) {
    linkage_ = static_cast<gauge::ModuleLinkage*>(library_->Symbol("Linkage"));
    if (linkage_ == nullptr) throw HostError(file_name_ + ": does not export 'Linkage'");
    auto* imports = static_cast<gauge::ImportEntry*>(library_->Symbol("ImportTable"));
    if (imports == nullptr) throw HostError(file_name_ + ": does not export 'ImportTable'");

    gauge::ImportEntry* services_entry = nullptr;
    for (int i = 0;; ++i) {
        if (i == kMaxImports) throw HostError(file_name_ + ": ImportTable does not end within " + std::to_string(kMaxImports) + " entries");
        if (imports[i].id == 0) break;
        if (imports[i].id == gauge::kPanelServicesImportId && services_entry == nullptr) services_entry = &imports[i];
    }
    if (services_entry == nullptr)
        throw HostError(file_name_ + ": ImportTable has no entry for the panel services (id " + Hex(gauge::kPanelServicesImportId, 2) + ")");
    services_entry->pointer = services;

    for (int i = 0;; ++i) {
        if (i == kMaxGauges) throw HostError(file_name_ + ": Linkage gauge list does not end within " + std::to_string(kMaxGauges) + " entries");
        gauge::GaugeHeader* header = linkage_->gauges[i];
        if (header == nullptr) break;
        CheckHeader(file_name_ + ": Linkage gauge " + std::to_string(i + 1), *header);
        gauges_.push_back(header);
    }
    if (gauges_.empty()) throw HostError(file_name_ + ": Linkage lists no gauge");
    if (linkage_->module_init) {
        const ModuleFpuScope fpu;
        linkage_->module_init();
        if (const auto left = fpu.LeftChanged()) throw HostError(file_name_ + ": module_init " + *left);
    }
}

LoadedModule::~LoadedModule() {
    if (linkage_ && linkage_->module_deinit) {
        const ModuleFpuScope fpu;
        linkage_->module_deinit();
    }
}

gauge::GaugeHeader* LoadedModule::FindGauge(const std::string& name) const {
    for (gauge::GaugeHeader* header : gauges_)
        if (name == header->name) return header;
    return nullptr;
}

const Bitmap& LoadedModule::Picture(gauge::ResourceHandle resources, std::uint32_t id) {
    auto& slot = pictures_[id];
    if (slot) return *slot;
    const auto bytes = FindBitmapResource(resources, id);
    if (!bytes) {
        pictures_.erase(id);
        throw HostError(file_name_ + ": bitmap " + Hex(id) + ": no such bitmap resource");
    }
    try {
        slot = std::make_unique<Bitmap>(DecodeDib(*bytes));
    } catch (const std::runtime_error& error) {
        pictures_.erase(id);
        throw HostError(file_name_ + ": bitmap " + Hex(id) + ": " + error.what());
    }
    return *slot;
}

gauge::ImageRecordHead& LoadedModule::ImageRecordFor(const gauge::ElementHeader* element) {
    auto& record = image_records_[element];
    if (!record) record = std::make_unique<gauge::ImageRecordHead>();
    return *record;
}

}  // namespace host
