// The lines a scenario may hold: one table of verbs, each with the forms it
// is written in and the parser that reads it into its command. `gauge-host
// run --help` lists the forms from here, and a test holds docs/scenarios.md to them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "line_file.h"
#include "scenario_commands.h"

namespace host::scenario {

struct LineForm {
    std::string usage;  // "set TOKEN bcd FIGURE"
    std::string does;   // in a few words
};

// "expected: set TOKEN VALUE | set TOKEN bcd FIGURE"
std::string Expected(std::span<const LineForm> forms);
// A LineError saying what was expected, unless `count` words lie within the bounds.
void NeedWords(std::size_t count, std::size_t at_least, std::size_t at_most, std::span<const LineForm> forms);

struct Verb;
// Reads a line that begins with the verb; a LineError says what is wrong.
using LineParser = Command (*)(const LineWords& words, const Verb& verb);

struct Verb {
    std::string_view word;
    std::vector<LineForm> forms;
    LineParser parse;
    std::string_view also = {};  // another word for it ("frames")
};

// Every verb, in the order the help lists them.
std::span<const Verb> Verbs();

// The command of one line's words; a LineError when they do not make one.
Command ParseLine(const LineWords& words);

// Every form with what it does, a line each, for `run --help`.
std::string LineFormsHelp();

}  // namespace host::scenario
