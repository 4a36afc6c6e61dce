// What the scenario parser tests ask of a parsed scenario: the command of a
// line, and a bad line's refusal.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "host_error.h"
#include "scenario.h"

namespace testing_support {

// The command of line `index`, which must be of kind T.
template <class T>
const T& Line(const host::Scenario& scenario, std::size_t index) {
    const auto* command = std::get_if<T>(&scenario.lines.at(index).command);
    if (command == nullptr) throw std::runtime_error("line " + std::to_string(index) + " is of another kind");
    return *command;
}

// A bad scenario text, and what the parser's message must hold.
struct BadLine {
    const char* text;
    const char* message;
};

inline void ExpectRefused(const BadLine& bad) {
    try {
        host::ParseScenario(bad.text, "s.txt", ".");
        ADD_FAILURE() << bad.text << ": accepted";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << bad.text << " -> " << error.what();
    }
}

}  // namespace testing_support
