/*
 * Recognises the module folder option in a command's arguments and collects the folder that
 * follows it.
 */
#include "command_line.h"

namespace host {

bool TakeCommonOption(const Arguments& args, std::size_t& i, CommonOptions& options) {
    if (args[i] != "--module-dir") return false;
    if (i + 1 >= args.size()) throw UsageError{"--module-dir needs a folder"};
    options.module_folders.push_back(args[++i]);
    return true;
}

}  // namespace host
