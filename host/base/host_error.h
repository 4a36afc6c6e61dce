// What goes wrong with a module, a panel or a scenario: a message that names
// the file, record or line and what is wrong with it.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace host
