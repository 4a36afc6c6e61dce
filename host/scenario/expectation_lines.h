// The kinds of `expect` line, each with its forms and its parser. The kinds
// that are conditions of the host (var, named, value, shown, hidden) are
// also what `wait until` waits for.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "scenario_verbs.h"

namespace host::scenario {

// The words of one expectation, from its kind on: words[0] is "var", "event", ...
class ExpectationWords {
public:
    ExpectationWords(const LineWords& line, std::size_t kind_at) : line_(line), at_(kind_at) {}
    std::size_t Size() const { return line_.Size() - at_; }
    std::string_view operator[](std::size_t index) const { return line_[at_ + index]; }

private:
    const LineWords& line_;
    std::size_t at_;
};

struct ExpectationKind;
using ConditionParser = Condition (*)(const ExpectationWords& words, const ExpectationKind& kind);
using ExpectationParser = Command (*)(const ExpectationWords& words, const ExpectationKind& kind);

struct ExpectationKind {
    std::string_view word;
    std::vector<LineForm> forms;  // each begins "expect "
    ConditionParser condition = nullptr;  // for a condition of the host
    ExpectationParser other = nullptr;    // for the rest (events, sounds)
};

std::span<const ExpectationKind> ExpectationKinds();

// expect KIND ...
Command ParseExpectation(const ExpectationWords& words);
// The condition whose kind is words[0]; a LineError for a kind that is no condition.
Condition ParseCondition(const ExpectationWords& words);
// "var, named, value, shown or hidden"
std::string ConditionKindList();

}  // namespace host::scenario
