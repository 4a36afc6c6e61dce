/*
 * Loads a module, checks its exports and headers, and owns what the host keeps for it until it is
 * unloaded. The constructor works in a fixed order: open the library, find the two exports, read
 * the records, fill in the services pointer, then call module_init. Calls that run module code sit
 * inside a ModuleCallScope, so that a crash names the routine. Pictures and image records are made
 * on first request and kept in maps.
 */
#include "loaded_module.h"


#include "element_tree.h"
#include "hex.h"
#include "host_error.h"
#include "module_call.h"
#include "module_fpu.h"
#include "module_resources.h"

namespace host {
LoadedModule::LoadedModule(const std::filesystem::path& path, gauge::PanelServices* services)
    : path_(path), file_name_(path.filename().string()) {
    {
        // Opening the library already runs module code, its static constructors, so the crash
        // marker must stand before Open.
        const ModuleCallScope site(file_name_.c_str(), nullptr, "load", "its static constructors");
        library_ = ModuleLibrary::Open(path);
    }
    linkage_ = static_cast<gauge::ModuleLinkage*>(library_->Symbol("Linkage"));
    if (linkage_ == nullptr) throw HostError(file_name_ + ": does not export 'Linkage'");
    auto* imports = static_cast<gauge::ImportEntry*>(library_->Symbol("ImportTable"));
    if (imports == nullptr) throw HostError(file_name_ + ": does not export 'ImportTable'");
    memory_ = ModuleMemory::Of(linkage_);
    if (!memory_) throw HostError(file_name_ + ": its 'Linkage' lies in no loaded image");

    RecordReader reader = Reader();
    const std::vector<RecordAddress> headers = reader.ReadLinkage(AddressOf(linkage_), AddressOf(imports));
    for (const RecordAddress header : headers) {
        // Pushed in step with gauges_, so one index serves both vectors; HeaderRead and FindGauge
        // depend on that. The number passed counts from 1: the first header is read while the
        // vector is empty, as 0 + 1.
        headers_read_.push_back(reader.ReadHeader(header, static_cast<int>(headers_read_.size()) + 1));
        gauges_.push_back(reinterpret_cast<gauge::GaugeHeader*>(static_cast<std::uintptr_t>(header)));
    }
    if (gauges_.empty()) throw HostError(file_name_ + ": Linkage lists no gauge");
    const RecordAddress services_entry = reader.ServicesEntry(AddressOf(imports));
    if (services_entry == 0)
        throw HostError(file_name_ + ": ImportTable has no entry for the panel services (id " + Hex(gauge::kPanelServicesImportId, 2) + ")");
    // Must come before module_init, which may already call the services through this pointer.
    reinterpret_cast<gauge::ImportEntry*>(static_cast<std::uintptr_t>(services_entry))->pointer = services;

    if (linkage_->module_init) {
        const ModuleCallScope site(file_name_.c_str(), nullptr, "module_init");
        const ModuleFpuScope fpu;
        linkage_->module_init();
        // A module that leaves the floating-point state changed is refused at load.
        if (const auto left = fpu.LeftChanged()) throw HostError(file_name_ + ": module_init " + *left);
    }
}

RecordReader LoadedModule::Reader() const { return RecordReader(*memory_, NativeLayout(), file_name_, RefuseUnusable()); }

const GaugeRead& LoadedModule::HeaderRead(const gauge::GaugeHeader* header) const {
    for (std::size_t i = 0; i < gauges_.size(); ++i)
        if (gauges_[i] == header) return headers_read_[i];
    throw HostError(file_name_ + ": the header at " + AddressText(AddressOf(header)) + " is none of the module's gauges");
}

LoadedModule::~LoadedModule() {
    if (linkage_ && linkage_->module_deinit) {
        const ModuleCallScope site(file_name_.c_str(), nullptr, "module_deinit");
        const ModuleFpuScope fpu;
        linkage_->module_deinit();
    }
    // The library is released here rather than with the other members, so that its static
    // destructors run while this marker stands. module_deinit has to come earlier, while its code
    // is still mapped.
    const ModuleCallScope site(file_name_.c_str(), nullptr, "unload", "its static destructors");
    library_.reset();
}

gauge::GaugeHeader* LoadedModule::FindGauge(const std::string& name) const {
    // Compares with the label read at load, not with the name in the module's memory now.
    for (std::size_t i = 0; i < gauges_.size(); ++i)
        if (name == headers_read_[i].label) return gauges_[i];
    return nullptr;
}

const Bitmap& LoadedModule::Picture(gauge::ResourceHandle resources, std::uint32_t id) {
    // Makes an empty slot for a new id; the failure paths below remove it again, so a failed id is
    // looked up afresh next time. The bitmap sits behind a pointer, so its address holds while
    // other pictures are added.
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
    // A new record starts zeroed, and later calls for the same element return that same record.
    if (!record) record = std::make_unique<gauge::ImageRecordHead>();
    return *record;
}

}  // namespace host
