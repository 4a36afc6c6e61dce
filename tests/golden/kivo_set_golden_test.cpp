// The frequency setter's drums as gauge-host draws them, against committed pictures.
#include <gtest/gtest.h>

#include <sstream>

#include "golden.h"
#include "module_finder.h"
#include "module_paths.h"
#include "png_reader.h"
#include "scenario.h"

namespace {

const std::filesystem::path kOutput = testing_support::GoldenOutputFolder();

std::string Mismatch(const char* name) {
    const std::filesystem::path file = kOutput / (std::string(name) + ".png");
    if (!std::filesystem::exists(file)) return file.string() + " was not written";
    return testing_support::GoldenMismatch(testing_support::ReadPng(file), name);
}

// The scenario that steps the frequencies by clicks: its snapshots at install
// (1344.5, 1344.5 kHz, 111.30, 117.95 MHz) and after the clicks (1244.6,
// 1444.5 kHz, 110.40, 117.95 MHz).
TEST(FrequencySetterGolden, DrumsShowTheDecodedThenTheSteppedFrequencies) {
    for (const char* name : {"kivo-set-decoded", "kivo-set-stepped"}) std::filesystem::remove(kOutput / (std::string(name) + ".png"));
    std::ostringstream err;
    const auto outcome = testing_support::RunGoldenScenario(host::ReadScenario(testing_support::SourcePath("tests/scenarios/kivo-set-publishing.txt")), err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    EXPECT_EQ(Mismatch("kivo-set-decoded"), "");
    EXPECT_EQ(Mismatch("kivo-set-stepped"), "");
}

// render tunes the receivers before the gauge installs, when the setter reads
// them: the same four figures as the scenario's draw the same drums.
TEST(FrequencySetterGolden, RenderSetsBcdFiguresBeforeTheGaugeInstalls) {
    const host::Canvas rendered = testing_support::RenderThroughCommandLine(
        "kivo-set --set 16=bcd:0x0344 --set 18=bcd:0x0105 --set 24=bcd:0x1130 --set 27=bcd:0x1795", "kivo-set-rendered.png");
    EXPECT_EQ(testing_support::GoldenMismatch(rendered, "kivo-set-decoded"), "");
}

// Frequencies outside the ranges: ADF 0 kHz reads 0 on its hundreds drum,
// below the strip, and VOR1 128.00 MHz 12; an infinite VOR2 rests every drum on its last entry.
TEST(FrequencySetterGolden, OutOfRangeFrequenciesShowHarmlessDrums) {
    std::filesystem::remove(kOutput / "kivo-set-out-of-range.png");
    const host::Scenario scenario = host::ParseScenario(
        "set 16 bcd 0\nset 18 bcd 0\nset 24 bcd 0x2800\nset 27 bcd 0x1E999999\n"
        "place kivo-set at 0 0\nframe\nexpect value KIVO_SET #13 17\nsnapshot kivo-set-out-of-range.png\n",
        "out-of-range.txt", GAUGE_MODULE_DIR);
    std::ostringstream err;
    EXPECT_EQ(testing_support::RunGoldenScenario(scenario, err).failures, 0) << err.str();
    EXPECT_EQ(Mismatch("kivo-set-out-of-range"), "");
}

}  // namespace
