/*
 * Tries the name as given and walks the folder only when nothing bears it.
 */
#include "any_case_entry.h"

#include "line_file.h"

namespace host {

std::filesystem::path EntryInAnyCase(const std::filesystem::path& folder, std::string_view name) {
    std::error_code error;
    const std::filesystem::path exact = folder / std::filesystem::path(name);
    if (std::filesystem::exists(exact, error)) return exact;
    const std::string wanted = Lower(name);
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        // Folder order is unspecified, so the smallest name wins: of "Panel.cfg" and "PANEL.CFG",
        // the second is returned.
        if (Lower(path.filename().string()) == wanted && (found.empty() || path.filename() < found.filename())) found = path;
    }
    return found;
}

}  // namespace host
