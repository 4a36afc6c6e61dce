// libFuzzer target for `check` on a Windows module file: any bytes, read as
// a 32-bit module by the PE reader and the record reader over the 32-bit
// layout, give findings and never read past what they hold. Every finding
// names its rule, its place and what is wrong.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "check_rules.h"
#include "module_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    host::check::CheckCounts counts;
    const host::check::CheckSink sink{
        [](const host::check::Finding& finding) {
            if (host::check::FindRule(finding.rule) == nullptr || finding.where.empty() || finding.what.empty()) __builtin_trap();
        },
        [](const std::string& line) {
            if (line.empty()) __builtin_trap();
        }};
    host::check::CheckWindowsModule("fuzz.gau", std::vector<unsigned char>(bytes, bytes + size), sink, counts);
    return 0;
}
