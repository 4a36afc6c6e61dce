// gauge-host: loads gauge modules, runs scenarios against them and draws them.
#include <iostream>
#include <string>

#include "command_line.h"
#include "host_error.h"
#include "module_call.h"
#include "module_fpu.h"

namespace {

// The commands listed here are those of the table in main; a new one needs an entry in both.
constexpr const char* kUsage =
    "usage: gauge-host COMMAND [OPTIONS]\n"
    "\n"
    "Loads gauge modules (.gau) the way the simulator's panel does, and drives them.\n"
    "\n"
    "commands:\n"
    "  run SCENARIO      run a scenario file: place gauges, set variables, click, check\n"
    "  render MODULE     draw one gauge, or a panel file's gauges, to a PNG file\n"
    "  view PANEL.cfg    show a panel file's gauges working in a window (or a\n"
    "                    module's gauge alone, or pick one from a folder)\n"
    "  check MODULE...   check a module's static records without running it (or\n"
    "                    those of every module a panel file names)\n"
    "\n"
    "'gauge-host COMMAND --help' describes each command; 'gauge-host --version'\n"
    "prints the version and the platform this gauge-host was built for.\n";

// The build's platform, as a user names it.
constexpr const char* kPlatform =
#if defined(_WIN64)
    "64-bit Windows";
#elif defined(_WIN32)
    "32-bit Windows";
#elif defined(__linux__) && defined(__x86_64__)
    "Linux x86-64";
#elif defined(__linux__)
    "Linux";
#else
    "unknown platform";
#endif

// Kept apart from kUsage because main prints it only where the mode can be chosen.
constexpr const char* kFpuUsage =
    "\n"
    "global option, before the command:\n"
    "  --fpu BITS[,ROUNDING]  the x87 mode module code is called in, as the simulator\n"
    "                         leaves it: precision 24 (as Direct3D sets it), 53 (the\n"
    "                         simulator's C runtime; the default) or 64 bits, rounding\n"
    "                         nearest (the default), down, up or zero\n";

// Takes the options before the command; returns how many arguments they were.
std::size_t TakeGlobalOptions(const host::Arguments& args) {
    std::size_t i = 0;
    // Stops at the first argument that is not --fpu, so the option counts only ahead of the
    // command. For '--fpu 24 view X' the result is 2: the option and its value.
    for (; i < args.size() && args[i] == "--fpu"; ++i) {
        const std::string& text = host::OptionValue(args, i, std::string("a mode, ") + host::kFpuModeSyntax);
        // The mode's spelling is checked before whether this host can use it, so a misspelt mode
        // is reported as such on every platform.
        const auto mode = host::ParseFpuMode(text);
        if (!mode) throw host::UsageError{"--fpu: '" + text + "' is not " + host::kFpuModeSyntax};
        if (!host::ModuleFpuChoosable())
            throw host::UsageError{"--fpu: the modules of this host do not compute on the x87 (those of the 32-bit Windows host do)"};
        host::ChooseModuleFpu(*mode);
    }
    return i;
}

}  // namespace

// Returns 2 for wrong usage and 1 for a failure reported by exception; otherwise the exit code is
// the command's own.
int main(int argc, char** argv) {
    host::ReportModuleCrashes();
    const host::Arguments all(argv + 1, argv + argc);
    // The help a usage error points to: the command's own, once the command is known.
    std::string help = "gauge-host --help";
    try {
        // Inside the try block, so that a wrong --fpu is reported like any other usage error. No
        // command is known yet, so it points to the general help.
        const host::Arguments args(all.begin() + static_cast<std::ptrdiff_t>(TakeGlobalOptions(all)), all.end());
        if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            std::cout << kUsage << (host::ModuleFpuChoosable() ? kFpuUsage : "");
            // Running without arguments prints the same help but counts as wrong usage, so a
            // script that forgot the command sees a failure.
            return args.empty() ? 2 : 0;
        }
        if (args[0] == "--version") {
            std::cout << "gauge-host " << GAUGE_VERSION << " (" << kPlatform << ")\n";
            return 0;
        }
        // The command gets only what follows its name.
        const host::Arguments rest(args.begin() + 1, args.end());
        const struct {
            const char* name;
            int (*run)(const host::Arguments&);
        } commands[] = {{"run", host::RunCommand}, {"render", host::RenderCommand}, {"view", host::ViewCommand}, {"check", host::CheckCommand}};
        for (const auto& command : commands) {
            if (args[0] != command.name) continue;
            // Set before the command runs, so that a usage error thrown inside it points to its
            // own help: a bad option of view ends with "Try 'gauge-host view --help'."
            help = "gauge-host " + args[0] + " --help";
            return command.run(rest);
        }
        throw host::UsageError{"unknown command '" + args[0] + "'"};
    } catch (const host::UsageError& error) {
        // UsageError keeps its text in a plain member, while HostError has the usual what()
        // function.
        std::cerr << "gauge-host: " << error.what << "\n" << "Try '" << help << "'.\n";
        return 2;
    } catch (const host::HostError& error) {
        std::cerr << "gauge-host: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Out of memory, a file system's refusal: a message, never an abort.
        std::cerr << "gauge-host: " << host::ExceptionText(error) << "\n";
        return 1;
    }
}
