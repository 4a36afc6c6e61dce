// The gauge-host commands.
#pragma once

#include <string>
#include <vector>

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

}  // namespace host
