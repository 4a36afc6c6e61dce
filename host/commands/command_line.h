// The gauge-host commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_writer.h"
#include "module_finder.h"
#include "numbers.h"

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

// The file named after option args[i], which it moves past, for a file of
// `kind` to be written: a usage error for a name with another kind's ending.
const std::string& OutputFileOption(const Arguments& args, std::size_t& i, FileKind kind);

// Numbers given to options, read by the rules of numbers.h; a usage error
// names the option and the text: "--rate: '0' is not a number from 1 to 1000".
std::int64_t WholeOf(const std::string& option, std::string_view text, WholeRange range);
double NumberOf(const std::string& option, std::string_view text);
double NumberOf(const std::string& option, std::string_view text, double low, double high);
// The same for the argument after option args[i], which they move past.
std::int64_t WholeOption(const Arguments& args, std::size_t& i, WholeRange range);
double NumberOption(const Arguments& args, std::size_t& i, double low, double high);

// A command's help with "%RATE%" replaced by the default rate of virtual time.
std::string WithDefaultRate(std::string help);

// Where a command looks for modules: each --module-dir, then the default folders.
ModuleFinder FinderFor(const CommonOptions& options);

}  // namespace host
