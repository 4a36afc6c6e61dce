#include "command_line.h"

namespace host {

bool TakeCommonOption(const Arguments& args, std::size_t& i, CommonOptions& options) {
    if (args[i] != "--module-dir") return false;
    options.module_folders.push_back(OptionValue(args, i, "a folder"));
    return true;
}

const std::string& OptionValue(const Arguments& args, std::size_t& i, const std::string& what) {
    if (i + 1 >= args.size()) throw UsageError{args[i] + " needs " + what};
    return args[++i];
}

ModuleFinder FinderFor(const CommonOptions& options) {
    ModuleFinder finder;
    for (const auto& folder : options.module_folders) finder.AddFolder(folder);
    finder.AddDefaultFolders();
    return finder;
}

}  // namespace host
