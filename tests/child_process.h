// A program run in a child process as a user would run it, with what it
// printed, how it ended, and the limits it was given: a file size limit (as
// `ulimit -f` sets it), or the rights of an ordinary user when the tests run
// as root; in a folder of its own, as a user runs it from there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ChildLimits {
    std::uint64_t file_size_bytes = 0;      // 0: none
    std::uint64_t address_space_bytes = 0;  // 0: none (as `ulimit -v` sets it)
    bool ordinary_user = false;         // as root, run as "nobody", whom folder rights bind
    std::string folder;                 // where it runs; "": where the test does
};

struct ChildRun {
    bool exited = false;  // false: ended by a signal
    int exit_code = -1;
    int signal = 0;
    std::string output;  // standard output and error, as they came
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments, const ChildLimits& limits = {});

}  // namespace testing_support
