/*
 * Turns the names on the command line into a list of module files, has the records of each checked
 * and prints what was found. Parsing comes first and settles usage errors; FindModules then
 * expands panel files into the modules their gauge lines name and drops repeats, and the loop in
 * CheckCommand reads and reports the modules one by one. The exit code gathers two things on the
 * way: whether the panel files' modules were all found, and whether the reports came back without
 * faults. A sweep picture is drawn last, and only from a module whose report has no faults.
 */
#include <algorithm>
#include <iostream>

#include "command_line.h"
#include "host_error.h"
#include "module_check.h"
#include "module_finder.h"
#include "numbers.h"
#include "panel_file.h"
#if !defined(_WIN32)
#include "needle_sweep.h"
#include "png_writer.h"
#endif

namespace host {
namespace {

constexpr const char* kCheckUsage =
    "usage: gauge-host check MODULE|PANEL.cfg... [--timeout SECONDS] [--module-dir DIR]\n"
    "       gauge-host check MODULE --sweep FILE.png\n"
    "       gauge-host check --rules\n"
    "\n"
    "Reads each module's static records (Linkage, ImportTable, gauge headers,\n"
    "element trees, failure lists, scale tables, mouse lists, bitmaps) without\n"
    "running any of its routines, and prints every record that breaks a rule:\n"
    "where it is, what is wrong, the rule's name and how to mend it. Exits 0\n"
    "when every module is clean, 1 when one is not.\n"
    "\n"
    "A 32-bit Windows module (the .gau the simulator loads) is read as data,\n"
    "none of its code run, on Linux and on Windows alike; check also names its\n"
    "version information and resources, and finds a stripped module's mouse\n"
    "lists by their shape. A Linux module (the Linux build's .gau) is loaded to\n"
    "be read, in a child process, so one that crashes or hangs the reader is a\n"
    "finding too; the Windows host reads Windows modules only.\n"
    "\n"
    "A panel file stands for the modules its gauge lines name, in every window,\n"
    "each looked for as the panel is loaded: beside the file first. One that is\n"
    "not found is named with its line, and check exits 1.\n"
    "\n"
    "  --sweep FILE.png   once the module is clean, draw every needle across its\n"
    "                     scale (at each point's value and halfway to the next)\n"
    "                     with the scale points and the pivot marked; Linux\n"
    "                     modules, in the Linux build\n"
    "  --timeout SECONDS  stop reading a Linux module after this long (default 20)\n"
    "  --rules            list the rules and exit\n"
    "  --module-dir DIR   look for modules in DIR as well\n";

void PrintRules() {
    for (const check::CheckRule& rule : check::CheckRules()) std::cout << rule.name << "\n    " << rule.rule << "\n    fix: " << rule.fix << "\n";
}

// Prints what the module contains, then its findings, then one summary line. The summary comes
// even when there are no findings, so a module that was read always leaves its name and record
// counts in the output.
void PrintReport(const check::CheckReport& report) {
    for (const std::string& line : report.contents) std::cout << line << "\n";
    for (const check::Finding& finding : report.findings) {
        std::cout << finding.where << ": " << (finding.note ? "note: " : "") << finding.what << " [" << finding.rule << "]\n";
        // A note gets no remedy line, and neither does a finding whose rule name FindRule does not
        // know, for which it returns null.
        if (const check::CheckRule* rule = check::FindRule(finding.rule); rule && !finding.note) std::cout << "    fix: " << rule->fix << "\n";
    }
    const int faults = report.Faults();
    const auto& counts = report.counts;
    std::cout << report.file_name << ": " << (faults == 0 ? "clean" : CountText(faults, "finding", "findings")) << " ("
              << CountText(counts.gauges, "gauge", "gauges") << ", " << CountText(counts.elements, "element", "elements") << ", "
              << CountText(counts.mouse_records, "mouse record", "mouse records") << ", " << CountText(counts.bitmaps, "bitmap", "bitmaps") << " read)\n";
}

#if !defined(_WIN32)
// Draws the needles into one sheet and lists them in the sheet's order, top to bottom. A module
// without needles returns before WritePng, so no file is written for it.
void Sweep(const std::filesystem::path& module, const std::string& file) {
    const check::NeedleSweep sweep = check::SweepNeedles(module);
    if (sweep.needles.empty()) {
        std::cout << "sweep: " << module.filename().string() << " has no needle\n";
        return;
    }
    WritePng(sweep.sheet, file);
    std::cout << "sweep: wrote " << file << " (" << sweep.sheet.width << " x " << sweep.sheet.height << "), top to bottom:\n";
    for (const auto& needle : sweep.needles)
        std::cout << "  " << needle.needle << ": " << needle.frames << " frames over " << needle.points << " scale points\n";
}
#endif

// The modules to read: each named one, and for a panel file those its gauge
// lines name, once each; a line's module not found is told with the line.
struct ModulesToCheck {
    // Paths as the finder gave them, in the order they were first named.
    std::vector<std::filesystem::path> found;
    // Turns false when a panel line's module is not found, and stays false whatever later panel
    // files bring; CheckCommand starts its verdict from it.
    bool all_found = true;
};

// A module named directly and not found ends the command, since the finder's error is not caught
// for it. One named by a panel line is written down instead, so that the rest of the panel is
// still looked up.
ModulesToCheck FindModules(const std::vector<std::string>& names, const ModuleFinder& finder) {
    ModulesToCheck modules;
    std::vector<std::filesystem::path> seen;  // as the file system names them, so that two spellings of one file are one
    const auto add = [&](const std::filesystem::path& module) {
        // The error code form does not throw; when the path cannot be resolved it is compared as
        // it was given.
        std::error_code error;
        std::filesystem::path same = std::filesystem::weakly_canonical(module, error);
        if (error) same = module;
        if (std::find(seen.begin(), seen.end(), same) != seen.end()) return;
        seen.push_back(same);
        modules.found.push_back(module);
    };
    for (const std::string& name : names) {
        if (!LooksLikePanelFile(name)) {
            add(finder.Find(name, "."));
            continue;
        }
        const PanelFile panel = ReadPanelFile(name);
        for (const std::string& warning : panel.warnings) std::cerr << "gauge-host: warning: " << warning << "\n";
        // Both lists start afresh for each panel file, so a module that two panels lack is
        // reported under both, while `seen` spans all the names and keeps a shared module from
        // being read twice.
        std::vector<std::string> named, missing;
        std::size_t lines = 0;
        for (const PanelWindow& window : panel.windows)
            for (const PanelGauge& line : window.gauges) {
                ++lines;
                // A module is looked up at the first line that names it, and a missing one is told
                // with that line. Three lines naming A, A and B print as 3 gauge lines naming 2
                // modules.
                if (std::find(named.begin(), named.end(), line.module) != named.end()) continue;
                named.push_back(line.module);
                try {
                    add(finder.Find(line.module, panel.folder));
                } catch (const HostError& error) {
                    missing.push_back(panel.Where(line) + error.what());
                }
            }
        std::cout << panel.source << ": " << CountText(static_cast<std::int64_t>(lines), "gauge line", "gauge lines") << " in "
                  << CountText(static_cast<std::int64_t>(panel.windows.size()), "window", "windows") << ", naming "
                  << CountText(static_cast<std::int64_t>(named.size()), "module", "modules");
        if (!missing.empty()) std::cout << ", " << missing.size() << " not found";
        std::cout << "\n";
        for (const std::string& line : missing) std::cout << line << "\n";
        modules.all_found = modules.all_found && missing.empty();
    }
    return modules;
}

}  // namespace

int CheckCommand(const Arguments& args) {
    CommonOptions common;
    std::vector<std::string> modules;
    std::string sweep_file;
    double timeout_seconds = 20;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kCheckUsage;
            return 0;
        }
        // Acts as soon as it is reached, so it needs no module, and arguments after it are not
        // looked at.
        if (arg == "--rules") {
            PrintRules();
            return 0;
        }
        // Leaves i on the folder, which the loop's own step then passes.
        if (TakeCommonOption(args, i, common)) continue;
        if (arg == "--timeout") {
            timeout_seconds = NumberOption(args, i, 0.1, 3600);
        } else if (arg == "--sweep") {
            sweep_file = OutputFileOption(args, i, kPngPicture);
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError{"check: unknown option '" + arg + "'"};
        } else {
            modules.push_back(arg);
        }
    }
    if (modules.empty()) throw UsageError{"check needs a module"};
    // One sheet file can hold one module's sweep, and a panel file may stand for several, so the
    // loop below runs at most once when a sweep is asked for.
    if (!sweep_file.empty() && (modules.size() != 1 || LooksLikePanelFile(modules.front()))) throw UsageError{"--sweep takes one module"};

    const ModuleFinder finder = FinderFor(common);
    // The sweep loads the module to draw its needles, which only the Linux build of one allows.
    constexpr const char* kSweepsLinuxModules = "--sweep draws the needles of a Linux module, which it loads; give it the Linux build of the module";
#if defined(_WIN32)
    // Refused here whatever the module is, since Sweep is not built for this platform.
    if (!sweep_file.empty()) throw UsageError{kSweepsLinuxModules};
#else
    // Looked up ahead of FindModules, so that a Windows module is refused as a usage error before
    // any report is printed.
    if (!sweep_file.empty() && check::IsWindowsModuleFile(finder.Find(modules.front(), "."))) throw UsageError{kSweepsLinuxModules};
#endif
    // Whole milliseconds, with any smaller part dropped: 2.5 seconds become 2500.
    const auto timeout = std::chrono::milliseconds(static_cast<long long>(timeout_seconds * 1000));
    const ModulesToCheck checked = FindModules(modules, finder);
    // A panel module that was not found makes the exit code 1 even if the modules that were read
    // have no faults.
    bool clean = checked.all_found;
    for (const std::filesystem::path& module : checked.found) {
        const check::CheckReport report = check::CheckModule(module, timeout);
        PrintReport(report);
        // Only remembers the fault; the loop goes on, so one run reports on all the modules found.
        clean = clean && report.Faults() == 0;
        if (!sweep_file.empty()) {
            if (report.Faults() != 0) {
                std::cout << "sweep: not drawn, the module has findings\n";
            } else {
#if !defined(_WIN32)
                Sweep(module, sweep_file);
#endif
            }
        }
    }
    return clean ? 0 : 1;
}

}  // namespace host
