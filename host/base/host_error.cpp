/*
 * Picks the wording by the exception's dynamic type, falling back on what().
 */
#include "host_error.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace host {

std::string ExceptionText(const std::exception& error) {
    // Tested before system_error, its base class, which would match too and lose the paths.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        std::string text;
        if (!file->path1().empty()) text += file->path1().string() + ": ";
        if (!file->path2().empty()) text += "(with " + file->path2().string() + ") ";
        return text + file->code().message();
    }
    // A length_error means a size beyond what a container can hold.
    if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const std::length_error*>(&error)) return "out of memory";
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) return system->code().message();
    return error.what();
}

}  // namespace host
