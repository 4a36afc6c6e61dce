// Where the host looks for a module a scenario or panel names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

class ModuleFinder {
public:
    void AddFolder(const std::filesystem::path& folder) { folders_.push_back(folder); }
    // The folders of GAUGE_HOST_MODULES (colon-separated), then the folder of the
    // running program, then the installed module folder beside it, if there is one.
    void AddDefaultFolders();

    // A name with a folder in it is taken as it stands (relative to `base`); a
    // bare name is looked for with ".gau" added (unless it ends so), then as
    // written, in `base` and then in each folder in turn. Throws HostError
    // listing where it looked.
    std::filesystem::path Find(const std::string& name, const std::filesystem::path& base) const;

private:
    std::vector<std::filesystem::path> folders_;
};

// The folder that holds the running program.
std::filesystem::path ProgramFolder();

}  // namespace host
