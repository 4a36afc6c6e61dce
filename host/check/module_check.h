// `gauge-host check`: reads a module's static records, without running any
// of its routines, and reports every record that breaks a rule of check_rules.h.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check_context.h"

namespace host::check {

struct CheckReport {
    std::string file_name;
    std::vector<Finding> findings;  // in the order found
    CheckCounts counts;
    int Faults() const;
};

// Loads the module into this process (its static constructors run, none of
// its routines) and reports as it reads. A module that does not load is a
// finding. A module this process has loaded and run before shows what the
// host wrote into it (the service table pointer), so check in a fresh process.
void CheckModuleHere(const std::filesystem::path& path, const std::function<void(const Finding&)>& report, CheckCounts& counts);

// The same in a child process, so a module that crashes or hangs the reader
// is a finding too; the child is stopped after `timeout`.
CheckReport CheckModule(const std::filesystem::path& path, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The report's faults, one line each as `check` prints them without its hints:
// "Qarv.Lumo.Ralt: background > height needle > scale[7]: value 90 does not rise above 100 of scale[6] [needle-scale]".
std::vector<std::string> FaultLines(const CheckReport& report);

}  // namespace host::check
