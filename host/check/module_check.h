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
    // What the module holds beside its records, one line each: a Windows
    // module's version information and resources, where a gauge's mouse list
    // was found.
    std::vector<std::string> contents;
    CheckCounts counts;
    int Faults() const;
};

// Where a check sends what it finds as it goes.
struct CheckSink {
    std::function<void(const Finding&)> finding;
    std::function<void(const std::string&)> content;
};

// A 32-bit Windows module file (a .gau as the simulator loads it) is read as
// data, in this process: nothing of it runs. A Linux module is loaded to be
// read (its static constructors run, none of its routines), in a child
// process so that one which crashes or hangs the reader is a finding too;
// the child is stopped after `timeout`. The Windows host reads Windows
// modules alone.
CheckReport CheckModule(const std::filesystem::path& path, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Whether the file begins as a Windows module (MZ) does.
bool IsWindowsModuleFile(const std::filesystem::path& path);

// A loader's or reader's message without the path it opens with: a finding names its file already.
std::string WithoutPath(const std::filesystem::path& path, std::string message);

// A Windows module file's bytes, read as data; `file_name` begins every finding.
void CheckWindowsModule(const std::string& file_name, std::vector<unsigned char> bytes, const CheckSink& sink, CheckCounts& counts);

#if !defined(_WIN32)
// Loads the Linux module into this process and reports as it reads. A module
// that does not load is a finding. A module this process has loaded and run
// before shows what the host wrote into it (the service table pointer), so
// check in a fresh process.
void CheckModuleHere(const std::filesystem::path& path, const CheckSink& sink, CheckCounts& counts);
// The same in a child process.
CheckReport CheckModuleInChild(const std::filesystem::path& path, std::chrono::milliseconds timeout);
#endif

// The report's faults, one line each as `check` prints them without its hints:
// "Qarv.Lumo.Ralt: background > height needle > scale[7]: value 90 does not rise above 100 of scale[6] [needle-scale]".
std::vector<std::string> FaultLines(const CheckReport& report);

}  // namespace host::check
