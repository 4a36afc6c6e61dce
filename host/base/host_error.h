// What goes wrong with a module, a panel or a scenario: a message that names
// the file, record or line and what is wrong with it.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any other exception told as a person reads it: "out of memory",
// "PATH: Too many levels of symbolic links", "PATH: File name too long".
std::string ExceptionText(const std::exception& error);

}  // namespace host
