// gauge-host: loads gauge modules, runs scenarios against them and draws them.
#include <iostream>
#include <string>

#include "command_line.h"
#include "host_error.h"

namespace {

constexpr const char* kUsage =
    "usage: gauge-host COMMAND [OPTIONS]\n"
    "\n"
    "Loads gauge modules (.gau) the way the simulator's panel does, and drives them.\n"
    "\n"
    "commands:\n"
    "  run SCENARIO      run a scenario file: place gauges, set variables, click, check\n"
    "  render MODULE     draw one gauge, or a panel file's gauges, to a PNG file\n"
    "  view PANEL.cfg    show a panel file's gauges working in a window\n"
    "  check MODULE...   check a module's static records without running it\n"
    "\n"
    "'gauge-host COMMAND --help' describes each command.\n";

}  // namespace

int main(int argc, char** argv) {
    const host::Arguments args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const host::Arguments rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "run") return host::RunCommand(rest);
        if (args[0] == "render") return host::RenderCommand(rest);
        if (args[0] == "view") return host::ViewCommand(rest);
        if (args[0] == "check") return host::CheckCommand(rest);
        throw host::UsageError{"unknown command '" + args[0] + "'"};
    } catch (const host::UsageError& error) {
        std::cerr << "gauge-host: " << error.what << "\n" << "Try 'gauge-host --help'.\n";
        return 2;
    } catch (const host::HostError& error) {
        std::cerr << "gauge-host: " << error.what() << "\n";
        return 1;
    }
}
