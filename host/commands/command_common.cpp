/*
 * Holds the argument handling that the commands share. The option readers take the index of the
 * option, move it on to the option's value and leave it there, so the caller's loop steps past
 * both; anything unusable is thrown as a UsageError that names the option.
 */
#include "command_line.h"

#include "virtual_clock.h"

namespace host {

bool TakeCommonOption(const Arguments& args, std::size_t& i, CommonOptions& options) {
    if (args[i] != "--module-dir") return false;
    options.module_folders.push_back(OptionValue(args, i, "a folder"));
    return true;
}

const std::string& OptionValue(const Arguments& args, std::size_t& i, const std::string& what) {
    // Checked before the index moves, so args[i] is still the option's name in the message.
    if (i + 1 >= args.size()) throw UsageError{args[i] + " needs " + what};
    return args[++i];
}

const std::string& OutputFileOption(const Arguments& args, std::size_t& i, FileKind kind) {
    // Bound before OptionValue moves i, so the message names the option and not the file.
    const std::string& option = args[i];
    const std::string& file = OptionValue(args, i, "a " + std::string(kind.name) + " to write");
    if (auto why = ForeignEnding(file, kind)) throw UsageError{option + ": " + *why};
    return file;
}

std::int64_t WholeOf(const std::string& option, std::string_view text, WholeRange range) {
    const auto value = ReadWhole(text, range);
    if (!value) throw UsageError{option + ": '" + std::string(text) + "' is not a whole number " + RangeText(range)};
    return *value;
}

double NumberOf(const std::string& option, std::string_view text) {
    const auto value = ReadValue(text);
    if (!value) throw UsageError{option + ": '" + std::string(text) + "' " + WhyNotAValue(text)};
    return *value;
}

double NumberOf(const std::string& option, std::string_view text, double low, double high) {
    const auto value = ReadValue(text);
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!value || !(*value >= low && *value <= high))
        throw UsageError{option + ": '" + std::string(text) + "' is not a number from " + NumberText(low) + " to " + NumberText(high)};
    return *value;
}

std::int64_t WholeOption(const Arguments& args, std::size_t& i, WholeRange range) {
    // Taken first because the order in which a call's arguments are evaluated is not fixed:
    // args[i] inside the call could already be the value.
    const std::string& option = args[i];
    return WholeOf(option, OptionValue(args, i, "a whole number"), range);
}

double NumberOption(const Arguments& args, std::size_t& i, double low, double high) {
    const std::string& option = args[i];
    return NumberOf(option, OptionValue(args, i, "a number"), low, high);
}

std::string WithDefaultRate(std::string help) {
    const std::string mark = "%RATE%";
    // Replaces the first mark; help without one comes back unchanged.
    if (const auto at = help.find(mark); at != std::string::npos) help.replace(at, mark.size(), NumberText(kDefaultRate));
    return help;
}

ModuleFinder FinderFor(const CommonOptions& options) {
    ModuleFinder finder;
    for (const auto& folder : options.module_folders) finder.AddFolder(folder);
    finder.AddDefaultFolders();
    return finder;
}

}  // namespace host
