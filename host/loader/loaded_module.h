// One module file loaded by the host: its exports, its gauges and the
// pictures decoded from its resources.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "module_library.h"
#include "module_memory.h"
#include "record_reader.h"
#include "records.h"
#include "services.h"

namespace host {

class LoadedModule {
public:
    // Loads the file, reads Linkage, ImportTable and the gauge headers by the
    // record reader's rules and hands the module its service table before
    // anything of the module runs. Throws HostError naming the record.
    LoadedModule(const std::filesystem::path& path, gauge::PanelServices* services);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    const std::string& FileName() const { return file_name_; }
    const std::vector<gauge::GaugeHeader*>& Gauges() const { return gauges_; }
    gauge::GaugeHeader* FindGauge(const std::string& name) const;  // NULL when absent
    gauge::ResourceHandle Resources() const { return library_->Resources(); }
    gauge::ModuleLinkage& Linkage() const { return *linkage_; }

    // The module's memory, and a reader of its records that throws HostError
    // at the first fault the host cannot use.
    const ModuleMemory& Memory() const { return *memory_; }
    RecordReader Reader() const;
    // The gauge's header as the reader read it at load.
    const GaugeRead& HeaderRead(const gauge::GaugeHeader* header) const;

    // The bitmap resource `id`, decoded on first use through `resources`.
    // Throws HostError naming the module and the id.
    const Bitmap& Picture(gauge::ResourceHandle resources, std::uint32_t id);

    // Where the host keeps the image record of a static image; it lives as long as the module.
    gauge::ImageRecordHead& ImageRecordFor(const gauge::ElementHeader* element);

private:
    std::filesystem::path path_;
    std::string file_name_;
    std::unique_ptr<ModuleLibrary> library_;
    gauge::ModuleLinkage* linkage_ = nullptr;
    std::optional<ModuleMemory> memory_;
    std::vector<gauge::GaugeHeader*> gauges_;
    std::vector<GaugeRead> headers_read_;  // beside gauges_
    std::map<std::uint32_t, std::unique_ptr<Bitmap>> pictures_;
    std::map<const gauge::ElementHeader*, std::unique_ptr<gauge::ImageRecordHead>> image_records_;
};


}  // namespace host
