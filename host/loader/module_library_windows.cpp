#include <string>

#include "host_error.h"
#include "module_file.h"
#include "module_library.h"
#include "winapi/platform.h"

namespace host {
namespace {

std::string LoaderMessage(DWORD code) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                        sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) message.pop_back();
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    return message.empty() ? number : message + ", " + number;
}

class WindowsModuleLibrary final : public ModuleLibrary {
public:
    explicit WindowsModuleLibrary(HMODULE handle) : handle_(handle) {}
    ~WindowsModuleLibrary() override { FreeLibrary(handle_); }

    void* Symbol(const char* name) const override {
        return reinterpret_cast<void*>(GetProcAddress(handle_, name));
    }

    // The module handle is the image's base: what FindResourceA takes.
    gauge::ResourceHandle Resources() const override { return handle_; }

private:
    HMODULE handle_;
};

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& path) {
    const ModuleFileStamp read = VetModuleFile(path);
    // No message box for a file that is not a DLL: the host reports it instead.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Always a path with a folder: a bare name would be looked for along the DLL search path.
    HMODULE handle = LoadLibraryA(LoaderPath(path).string().c_str());
    const DWORD code = GetLastError();
    SetErrorMode(previous);
    if (handle == nullptr) throw HostError(path.string() + ": not a loadable module (" + LoaderMessage(code) + ")");
    auto library = std::make_unique<WindowsModuleLibrary>(handle);
    CheckModuleFileUnchanged(path, read);
    winapi::dsound::WatchModule(handle);
    return library;
}

}  // namespace host
