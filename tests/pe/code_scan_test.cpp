// The .gau files' code, as objdump disassembles it, runs on any i686 from the
// Pentium Pro on: no SSE, SSE2 or MMX register, no later instruction that
// works without one, and no reset of the FPU (the runtime's reset of each new
// thread would give the host's threads 64-bit precision). cmov, fcomi and the
// long nops are the Pentium Pro's own; tzcnt is bsf with a rep prefix, which
// an older processor runs as bsf (GCC uses it where the two agree).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "built_modules.h"

namespace {

using pe_checks::BuiltModule;

struct Forbidden {
    const char* text;  // a mnemonic (matched with any suffix) or a register prefix
    const char* why;
};

constexpr Forbidden kRegisters[] = {
    {"%xmm", "an SSE register"},
    {"%ymm", "an AVX register"},
    {"%zmm", "an AVX-512 register"},
    {"%mm", "an MMX register"},
};

constexpr Forbidden kMnemonics[] = {
    {"fisttp", "SSE3"},
    {"ldmxcsr", "SSE"},
    {"stmxcsr", "SSE"},
    {"sfence", "SSE"},
    {"prefetch", "SSE or 3DNow!"},
    {"lfence", "SSE2"},
    {"mfence", "SSE2"},
    {"clflush", "SSE2"},
    {"movnti", "SSE2"},
    {"fxsave", "the Pentium II"},
    {"fxrstor", "the Pentium II"},
    {"emms", "MMX"},
    {"femms", "3DNow!"},
    {"popcnt", "SSE4.2"},
    {"crc32", "SSE4.2"},
    {"lzcnt", "ABM"},
    {"movbe", "the Atom"},
    {"fninit", "a reset of the FPU"},
    {"finit", "a reset of the FPU"},
};

// What objdump writes after the address and the bytes: "mnemonic operands",
// prefixes such as "rep" or "lock" first.
struct Instruction {
    std::string address;
    std::string text;
};

std::vector<Instruction> Disassemble(const std::filesystem::path& file) {
    const std::string command = std::string("'") + GAUGE_MINGW_OBJDUMP + "' -d --no-show-raw-insn '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::vector<Instruction> code;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        // "  6ca814c5:\tpxor   %xmm0,%xmm0": an address, a tab, the instruction.
        const std::string text(line);
        const auto colon = text.find(":\t");
        if (colon == std::string::npos || text.find_first_not_of(" 0123456789abcdef") != colon) continue;
        std::string instruction = text.substr(colon + 2);
        while (!instruction.empty() && (instruction.back() == '\n' || instruction.back() == ' ')) instruction.pop_back();
        if (!instruction.empty()) code.push_back({text.substr(0, colon), instruction});
    }
    return code;
}

std::string Mnemonic(const std::string& instruction) {
    static const char* const kPrefixes[] = {"rep", "repz", "repnz", "repe", "repne", "lock", "data16", "addr16", "notrack", "bnd"};
    std::istringstream words(instruction);
    std::string word;
    while (words >> word)
        if (std::find(std::begin(kPrefixes), std::end(kPrefixes), word) == std::end(kPrefixes)) return word;
    return {};
}

// Why an instruction does not run on a Pentium Pro; empty when it does.
std::string WhyNotI686(const std::string& instruction) {
    for (const Forbidden& reg : kRegisters)
        if (instruction.find(reg.text) != std::string::npos) return std::string("uses ") + reg.why;
    const std::string mnemonic = Mnemonic(instruction);
    for (const Forbidden& op : kMnemonics)
        if (mnemonic.starts_with(op.text)) return std::string("is ") + op.why;
    return {};
}

TEST(CodeScan, ForbiddenInstructionsAreRecognised) {
    struct Case {
        const char* instruction;
        bool allowed;
    };
    const Case cases[] = {
        {"pxor   %xmm0,%xmm0", false},
        {"movq   %mm1,0x8(%esp)", false},
        {"ucomisd 0x6ca832e8,%xmm0", false},
        {"fisttpll 0x10(%esp)", false},
        {"prefetchnta (%eax)", false},
        {"fninit", false},
        {"popcnt %eax,%edx", false},
        {"fldl   0x8(%esp)", true},
        {"fmull  (%esp)", true},
        {"fucomip %st(1),%st", true},
        {"cmovne %edx,%eax", true},
        {"fldcw  0x6(%esp)", true},
        {"rep stos %eax,%es:(%edi)", true},
        {"lock cmpxchg %ecx,(%edx)", true},
        {"nopw   0x0(%eax,%eax,1)", true},
        {"movl   $0x6d6d,%eax", true},
        {"tzcnt  %ebx,%ecx", true},
        {"lzcnt  %ebx,%ecx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WhyNotI686(c.instruction).empty(), c.allowed) << c.instruction;
}

class ModuleCode : public testing::TestWithParam<BuiltModule> {};

TEST_P(ModuleCode, RunsOnAnyI686) {
    const auto path = pe_checks::WindowsBuild("bin") / GetParam().file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build the windows-i686 preset first";
    ASSERT_STRNE(GAUGE_MINGW_OBJDUMP, "") << "no i686-w64-mingw32-objdump: install binutils-mingw-w64-i686";
    const auto code = Disassemble(path);
    ASSERT_GT(code.size(), 100u) << path << ": objdump found next to no code";
    std::size_t found = 0;
    for (const Instruction& instruction : code) {
        const std::string why = WhyNotI686(instruction.text);
        if (why.empty()) continue;
        if (found++ < 10) ADD_FAILURE() << GetParam().file << " at " << instruction.address << ": '" << instruction.text << "' " << why;
    }
    EXPECT_EQ(found, 0u) << GetParam().file << ": instructions no Pentium Pro runs";
}

INSTANTIATE_TEST_SUITE_P(Built, ModuleCode, testing::ValuesIn(pe_checks::BuiltModules()),
                         [](const testing::TestParamInfo<BuiltModule>& param) { return pe_checks::TestName(param.param); });

}  // namespace
