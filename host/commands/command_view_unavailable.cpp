// gauge-host view, in a build without SDL2.
#include "command_line.h"
#include "host_error.h"

namespace host {

int ViewCommand(const Arguments&) { throw HostError("view: this gauge-host was built without SDL2 (install libsdl2-dev and build again)"); }

}  // namespace host
