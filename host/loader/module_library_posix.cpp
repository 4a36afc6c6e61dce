#include <dlfcn.h>

#include "host_error.h"
#include "module_file.h"
#include "module_library.h"
#include "winapi/kernel.h"

namespace host {
namespace {

class PosixModuleLibrary final : public ModuleLibrary {
public:
    explicit PosixModuleLibrary(void* handle) : handle_(handle) {}
    ~PosixModuleLibrary() override { dlclose(handle_); }

    void* Symbol(const char* name) const override { return dlsym(handle_, name); }

    // The image's base, as GetModuleHandleA would give it for the file.
    gauge::ResourceHandle Resources() const override {
        void* any = Symbol("Linkage");
        return any ? winapi::ModuleHandleFromAddress(any) : nullptr;
    }

private:
    void* handle_;
};

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& path) {
    const ModuleFileStamp read = VetModuleFile(path);
    // Local binding keeps two modules' identical internal names apart. The
    // path always has a folder: a bare name would be looked for along the
    // library search path, and could load another file of that name.
    void* handle = dlopen(LoaderPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw HostError(path.string() + ": not a loadable module (" + (reason ? reason : "unknown reason") + ")");
    }
    auto library = std::make_unique<PosixModuleLibrary>(handle);
    CheckModuleFileUnchanged(path, read);
    return library;
}

}  // namespace host
