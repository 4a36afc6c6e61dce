/*
 * Keeps module copies in one temporary folder and takes the stamps that show a file has changed.
 * Copy puts each file at folder_/N/name with a new N, and Discard relies on that shape to remove
 * one copy with its folder. File errors throw from the constructor and Copy, but are swallowed in
 * clean-up and turned into an empty stamp by StampOf.
 */
#include "module_copies.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include "host_error.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace host {

ModuleCopies::ModuleCopies() {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
#if defined(_WIN32)
    // As mkdtemp does: a name no one can foresee, made only if it is not there yet.
    std::random_device random;
    for (int tries = 0; tries < 100 && folder_.empty(); ++tries) {
        const auto folder = base / ("gauge-host-modules-" + std::to_string(random()) + std::to_string(random()));
        // False both for a name already taken and for an error; either way folder_ stays empty and
        // another name is tried.
        if (std::filesystem::create_directory(folder, error)) folder_ = folder;
    }
    if (folder_.empty()) throw HostError((base / "gauge-host-modules-*").string() + ": cannot make a folder for module copies");
#else
    std::string pattern = (base / "gauge-host-modules-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern holds the real folder afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw HostError(pattern + ": cannot make a folder for module copies");
    folder_ = pattern;
#endif
}

ModuleCopies::~ModuleCopies() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

std::filesystem::path ModuleCopies::Copy(const std::filesystem::path& file) {
    // Two copies of a.dll become 1/a.dll and 2/a.dll, so no path is used twice.
    const auto folder = folder_ / std::to_string(++next_);
    const auto copy = folder / file.filename();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw HostError(file.string() + ": cannot copy the module to " + copy.string() + " (" + error.message() + ")");
    return copy;
}

void ModuleCopies::Discard(const std::filesystem::path& copy) {
    std::error_code error;
    // Removes a whole folder, so the path must lie exactly two levels below folder_; others are
    // left alone.
    if (copy.parent_path().parent_path() == folder_) std::filesystem::remove_all(copy.parent_path(), error);
}

FileStamp StampOf(const std::filesystem::path& file) {
    std::error_code error;
    FileStamp stamp;
    stamp.time = std::filesystem::last_write_time(file, error);
    if (error) return {};
    stamp.size = std::filesystem::file_size(file, error);
    stamp.exists = !error;
    return stamp;
}

std::string NamingOriginal(std::string message, const std::filesystem::path& copy, const std::filesystem::path& original) {
    const std::string from = copy.string(), to = original.string();
    // An empty text is found at every position, and the loop below would not end.
    if (from.empty()) return message;
    // The search goes on behind the inserted name, so an original path that contains the copy's
    // path is not replaced again.
    for (std::size_t at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size())) message.replace(at, from.size(), to);
    return message;
}

}  // namespace host
