// The modules compute on the x87 under Wine what they compute with SSE on
// 64-bit Linux, whatever precision and rounding the host leaves in the FPU:
// every value traced after every frame of a scenario (drums, needles, icons,
// named variables) has the same 64 bits in each x87 mode as in the Linux run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_modules.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kModeFolders[] = {GAUGE_X87_MODE_FOLDERS};

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line where two traces part, with the frame it belongs to.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    std::string frame = "before the first frame";
    for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(end of trace)";
        const std::string have = i < got.size() ? got[i] : "(end of trace)";
        if (want == have) {
            if (want.starts_with("frame ")) frame = want;
            continue;
        }
        std::size_t differing = 0;
        for (std::size_t j = i; j < std::max(expected.size(), got.size()); ++j)
            if (j >= expected.size() || j >= got.size() || expected[j] != got[j]) ++differing;
        return "line " + std::to_string(i + 1) + " (" + frame + "): Linux has\n      " + want + "\n    Wine has\n      " + have + "\n    (" +
               std::to_string(differing) + " differing lines in all)";
    }
    return {};
}

TEST(ValueParity, EveryX87ModeComputesBitForBitWhatLinuxComputes) {
    const fs::path linux_folder = GAUGE_LINUX_VALUES_OUTPUT;
    const fs::path wine_folder = pe_checks::WindowsBuild("tests/wine/scenario-output");
    std::size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(linux_folder)) {
        if (entry.path().extension() != ".values") continue;
        const auto expected = Lines(entry.path());
        ASSERT_FALSE(expected.empty()) << entry.path() << ": the Linux run traced nothing";
        for (const char* mode : kModeFolders) {
            const fs::path wine = wine_folder / mode / entry.path().filename();
            ASSERT_TRUE(fs::exists(wine)) << wine << ": no trace; run ctest --preset windows-i686 first";
            const std::string difference = FirstDifference(expected, Lines(wine));
            EXPECT_TRUE(difference.empty()) << entry.path().stem().string() << " in x87 mode " << mode << ", " << difference;
        }
        ++compared;
    }
    EXPECT_GT(compared, 0u) << "no scenario traced its values in " << linux_folder;
}

}  // namespace
