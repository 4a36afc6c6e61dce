// The gauge-host commands.
#pragma once

#include <string>
#include <vector>

#include "module_finder.h"

namespace host {

using Arguments = std::vector<std::string>;

int RunCommand(const Arguments& args);     // gauge-host run
int RenderCommand(const Arguments& args);  // gauge-host render
int ViewCommand(const Arguments& args);    // gauge-host view
int CheckCommand(const Arguments& args);   // gauge-host check

// Options every command takes: where modules are looked for.
struct CommonOptions {
    std::vector<std::string> module_folders;
};

// Takes "--module-dir DIR" from args[i]; true when it did.
bool TakeCommonOption(const Arguments& args, std::size_t& i, CommonOptions& options);

struct UsageError {
    std::string what;
};

// The argument after option args[i], which it moves past; a usage error
// saying the option "needs <what>" when there is none.
const std::string& OptionValue(const Arguments& args, std::size_t& i, const std::string& what);

// Where a command looks for modules: each --module-dir, then the default folders.
ModuleFinder FinderFor(const CommonOptions& options);

}  // namespace host
