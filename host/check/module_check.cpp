/*
 * Chooses how a module file is checked and drives the record checks. CheckModule reads a file that
 * opens with MZ as bytes in this process; another file goes to a child process, or on a Windows
 * host is refused with a finding. CheckRecords takes a CheckContext through the linkage, each
 * gauge's header, elements and mouse list, and finally the bitmaps. The context's reader and the
 * check functions add to the same findings and counts. Failures to open or read a file become
 * findings too, with the path cut from their message.
 */
#include "module_check.h"

#include <fstream>

#include "host_error.h"
#include "module_file.h"
#include "pe_file.h"

namespace host::check {
namespace {

CheckReport CheckWindowsModuleFile(const std::filesystem::path& path) {
    CheckReport report{.file_name = path.filename().string()};
    // Both callbacks write into the local `report` by reference, so the sink must not be used
    // after this function returns.
    const CheckSink sink{[&](const Finding& finding) { report.findings.push_back(finding); },
                         [&](const std::string& line) { report.contents.push_back(line); }};
    std::vector<unsigned char> bytes;
    try {
        bytes = pe::ReadFileBytes(path.string(), kMaxModuleFileBytes);
    } catch (const pe::PeError& error) {
        report.findings.push_back({"pe-module", report.file_name, WithoutPath(path, error.what())});
        return report;
    }
    CheckWindowsModule(report.file_name, std::move(bytes), sink, report.counts);
    return report;
}

}  // namespace

// The error code overload makes a missing path answer false instead of throwing. A file shorter
// than two bytes fails the read and is no Windows module either.
bool IsWindowsModuleFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    char opening[2] = {};
    return in.read(opening, 2) && opening[0] == 'M' && opening[1] == 'Z';
}

// Removes the path only where the message opens with it and a colon: for path "a/b.so", "a/b.so:
// bad header" becomes "bad header". Other messages come back unchanged.
std::string WithoutPath(const std::filesystem::path& path, std::string message) {
    if (const std::string named = path.string() + ": "; message.starts_with(named)) message.erase(0, named.size());
    return message;
}

int CheckReport::Faults() const {
    int faults = 0;
    for (const Finding& finding : findings) faults += finding.note ? 0 : 1;
    return faults;
}

std::vector<std::string> FaultLines(const CheckReport& report) {
    std::vector<std::string> lines;
    for (const Finding& finding : report.findings)
        if (!finding.note) lines.push_back(finding.where + ": " + finding.what + " [" + finding.rule + "]");
    return lines;
}

// The reader is built from the members, as the parameters have been moved from by then, so those
// members must be declared ahead of `reader_`. Its callback holds `this`, which ties it to the
// context's address.
CheckContext::CheckContext(std::string file_name, ModuleParts parts, Reporter reporter)
    : file_name_(std::move(file_name)),
      parts_(std::move(parts)),
      reporter_(std::move(reporter)),
      reader_(parts_.source, parts_.layout, file_name_, [this](const RecordFault& fault) { reporter_({fault.rule, fault.where, fault.what, false}); },
              parts_.function_start) {}

void CheckRecords(CheckContext& context, RecordAddress linkage, RecordAddress imports) {
    int number = 0;
    RecordReader& reader = context.Reader();
    for (const RecordAddress header : reader.ReadLinkage(linkage, imports)) {
        // The number goes up before the header is known to be readable, so if the second of three
        // fails, the last is still gauge 3.
        const GaugeRead gauge = reader.ReadHeader(header, ++number);
        if (!gauge.view) continue;
        ++context.counts.gauges;
        CheckElementTree(context, gauge);
        CheckMouseList(context, gauge);
    }
    // Runs once, after the loop, when the elements of all the gauges have been through their
    // picture checks.
    CheckBitmaps(context);
}

CheckReport CheckModule(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    if (IsWindowsModuleFile(path)) return CheckWindowsModuleFile(path);
#if defined(_WIN32)
    (void)timeout;
    CheckReport report{.file_name = path.filename().string()};
    try {
        VetModuleFile(path);  // refuses every file that is no Windows module, by what it is
        report.findings.push_back({"module-loads", report.file_name, "is not a Windows module: no MZ header"});
    } catch (const HostError& error) {
        report.findings.push_back({"module-loads", report.file_name, WithoutPath(path, error.what())});
    }
    return report;
#else
    return CheckModuleInChild(path, timeout);
#endif
}

}  // namespace host::check
