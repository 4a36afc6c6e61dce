#include "module_finder.h"

#include <cstdlib>

#include "any_case_entry.h"
#include "host_error.h"
#include "line_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace host {

std::filesystem::path ProgramFolder() {
#if defined(_WIN32)
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return {};
    return std::filesystem::path(std::string(path, length)).parent_path();
#else
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

void ModuleFinder::AddDefaultFolders() {
    if (const char* list = std::getenv("GAUGE_HOST_MODULES")) {
        std::string folders = list;
#if defined(_WIN32)
        const char separator = ';';
#else
        const char separator = ':';
#endif
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(separator, start), folders.size());
            if (end > start) AddFolder(folders.substr(start, end - start));
            start = end + 1;
        }
    }
    const auto program = ProgramFolder();
    if (program.empty()) return;
    AddFolder(program);
    // An installed host keeps its modules in a folder of their own (lib/gauge-host beside bin/).
    const auto installed = (program / GAUGE_INSTALLED_MODULE_FOLDER).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) AddFolder(installed);
}

std::filesystem::path ModuleFinder::Find(const std::string& name, const std::filesystem::path& base) const {
    std::filesystem::path wanted(name);
    if (name.empty()) throw HostError("no module named");
    if (wanted.has_parent_path()) {
        // A path from the working folder stays as the user wrote it in messages.
        const auto path = wanted.is_absolute() || base.empty() || base == "." ? wanted : base / wanted;
        if (!std::filesystem::exists(path)) throw HostError(path.string() + ": no such module file");
        return path;
    }
    // Module names have dots of their own ("Qarv.Lumo.Ralt"), so any name but
    // one ending in ".gau" is also tried with ".gau" added.
    std::vector<std::filesystem::path> candidates;
    if (Lower(wanted.extension().string()) != ".gau") candidates.push_back(std::filesystem::path(name + ".gau"));
    if (wanted.has_extension()) candidates.push_back(wanted);
    std::string looked;
    std::vector<std::filesystem::path> folders{base};
    folders.insert(folders.end(), folders_.begin(), folders_.end());
    for (const auto& folder : folders) {
        std::error_code error;
        for (const auto& candidate : candidates) {
            const auto path = folder / candidate;
            if (std::filesystem::is_regular_file(path, error)) return path;
        }
        // Panel files are written for Windows, where "gear!..." names Gear.gau: a folder's file in another case is it.
        for (const auto& candidate : candidates) {
            const auto path = EntryInAnyCase(folder.empty() ? std::filesystem::path(".") : folder, candidate.string());
            if (!path.empty() && std::filesystem::is_regular_file(path, error)) return folder.empty() ? path.filename() : path;
        }
        looked += (looked.empty() ? "" : ", ") + (folder.empty() ? std::string(".") : folder.string());
    }
    throw HostError("module " + candidates.front().string() + " not found (looked in " + looked + ")");
}

}  // namespace host
