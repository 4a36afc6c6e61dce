// Private copies of module files, loaded in place of the files themselves.
// The loader caches libraries by path, and a file rebuilt where it is mapped
// could crash the host; each copy gets a folder of its own, so a new build is
// really loaded anew while the file keeps its name (modules find themselves by
// file name).
#pragma once

#include <filesystem>
#include <string>

namespace host {

class ModuleCopies {
public:
    ModuleCopies();   // makes a private folder under the system's temporary folder
    ~ModuleCopies();  // removes it with every copy in it
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;

    // Copies `file` into a folder of its own; throws HostError naming the file.
    std::filesystem::path Copy(const std::filesystem::path& file);
    // Removes a copy that is no longer loaded.
    void Discard(const std::filesystem::path& copy);
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    unsigned next_ = 0;
};

// What tells a rebuilt file from the one loaded: its modification time and size.
struct FileStamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool exists = false;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::filesystem::path& file);

// A message about a private copy, told of the file it was copied from: the
// user knows their own file, not the copy's folder.
std::string NamingOriginal(std::string message, const std::filesystem::path& copy, const std::filesystem::path& original);

}  // namespace host
