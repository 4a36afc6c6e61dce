/*
 * Reads the arguments of a scenario run, hands them to RunScenario as one set of options and turns
 * its outcome into a closing line and an exit code. Nothing is placed or run here: the panel file,
 * the window, the model and the output files are passed on as named. The arguments are checked in
 * full before the scenario file is opened, so a usage error leaves nothing half done.
 */
#include <iostream>
#include <optional>

#include "command_line.h"
#include "module_finder.h"
#include "panel_file.h"
#include "scenario.h"
#include "scenario_verbs.h"
#include "virtual_clock.h"

namespace host {
namespace {

// Kept with its %RATE% mark, which WithDefaultRate fills in when the help is printed. The text
// ends on a heading because the list of scenario lines from LineFormsHelp is printed right after
// it.
constexpr const char* kRunUsage =
    "usage: gauge-host run [--panel PANEL.cfg [--window N]] [--allow-missing] [--model] [--rate N] SCENARIO [--module-dir DIR]...\n"
    "                    [--out DIR] [--sound-out FILE.wav] [--values-out FILE]\n"
    "\n"
    "Runs a scenario file line by line and prints what happens: gauges placed,\n"
    "clicks and the events they send, snapshots written. Exits 0 when every\n"
    "'expect' line holds, 1 when one fails or a line cannot be carried out,\n"
    "3 when module code crashed (the message names the module, gauge and routine).\n"
    "\n"
    "  --module-dir DIR   look for modules in DIR as well (after the scenario's folder)\n"
    "  --out DIR          write snapshots, animations and sheets into DIR (default: the current folder)\n"
    "  --panel FILE       place the gauges of a panel file before the first line\n"
    "  --window N         that panel file's window N, as in [WindowNN] (default: its first)\n"
    "  --allow-missing    in every panel of the run, show a gauge whose module is missing or\n"
    "                     cannot be loaded as a labelled placeholder instead of stopping\n"
    "  --model            run the simulator model from the start (before any gauge installs)\n"
    "  --rate N           frames per second of virtual time for 'wait' and the model (default %RATE%)\n"
    "  --sound-out FILE   write what the gauges played into FILE, a WAV file, on the\n"
    "                     scenario's clock of virtual time\n"
    "  --values-out FILE  write every element value and named variable after each frame\n"
    "                     into FILE, exactly (runs that computed alike write the same)\n"
    "\n"
    "Modules are also looked for in the folders of GAUGE_HOST_MODULES and beside gauge-host.\n"
    "\n"
    "Scenario lines, one a line ('#' opening a line or standing alone starts a comment):\n";

}  // namespace

int RunCommand(const Arguments& args) {
    CommonOptions common;
    std::string scenario_file;
    std::filesystem::path out_folder = ".";
    // An empty path means that the option was not given; the same holds for sound_out and
    // values_out below.
    std::filesystem::path panel;
    // Left unset without --window, which keeps "not asked for" apart from window 0, a number the
    // option accepts.
    std::optional<int> window;
    bool allow_missing = false;
    bool model = false;
    double rate = kDefaultRate;
    std::filesystem::path sound_out;
    std::filesystem::path values_out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << WithDefaultRate(kRunUsage) << scenario::LineFormsHelp();
            return 0;
        }
        // Tried first; when it takes the option, i is left on the folder and the loop steps past
        // it.
        if (TakeCommonOption(args, i, common)) continue;
        if (args[i] == "--out") {
            out_folder = OptionValue(args, i, "a folder");
        } else if (args[i] == "--panel") {
            panel = OptionValue(args, i, "a panel file");
        } else if (args[i] == "--window") {
            window = static_cast<int>(WholeOption(args, i, {0, kLastWindowNumber}));
        } else if (args[i] == "--allow-missing") {
            allow_missing = true;
        } else if (args[i] == "--model") {
            model = true;
        } else if (args[i] == "--rate") {
            rate = NumberOption(args, i, kLowestRate, kHighestRate);
        } else if (args[i] == "--sound-out") {
            // Checks the name's ending as well, so a file named as another kind is refused now and
            // not after the run. The values file below has no such check.
            sound_out = OutputFileOption(args, i, kWavSound);
        } else if (args[i] == "--values-out") {
            values_out = OptionValue(args, i, "a file");
        } else if (!args[i].empty() && args[i][0] == '-') {
            // Reached once the known options have been ruled out, so a misspelt option is not
            // mistaken for the scenario's name. An empty argument passes this test and falls
            // through to the branches below.
            throw UsageError{"run: unknown option '" + args[i] + "'"};
        } else if (scenario_file.empty()) {
            scenario_file = args[i];
        } else {
            throw UsageError{"run takes one scenario file"};
        }
    }
    if (scenario_file.empty()) throw UsageError{"run needs a scenario file"};
    // The window number means nothing without a panel file on the command line, so it is refused
    // instead of being ignored. --allow-missing has no such condition, since it covers all the
    // panels of the run.
    if (window && panel.empty()) throw UsageError{"run: --window picks a window of --panel PANEL.cfg"};

    const ModuleFinder finder = FinderFor(common);
    // The whole scenario is read before RunScenario is called, so a file that cannot be read stops
    // the command before any line is carried out.
    const Scenario scenario = ReadScenario(scenario_file);
    const RunOutcome outcome = RunScenario(scenario,
                                           {.finder = finder,
                                            .output_folder = out_folder,
                                            .sound_out = sound_out,
                                            .values_out = values_out,
                                            .panel = panel,
                                            .window = window,
                                            .allow_missing = allow_missing,
                                            .model = model,
                                            .rate = rate},
                                           std::cout, std::cerr);
    // Failed expectations are counted and not thrown, so the closing line can give both figures,
    // such as 2 of 9. A scenario without any expectation has no failures and exits 0.
    if (outcome.failures > 0) {
        std::cout << outcome.failures << " of " << outcome.expectations << " expectations failed\n";
        return 1;
    }
    std::cout << "all " << outcome.expectations << " expectations hold\n";
    return 0;
}

}  // namespace host
