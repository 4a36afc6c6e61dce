// One clock for a run: whatever its rate, a second of `wait` is a second of
// the sound written, and a click sounds when the clock says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "module_finder.h"
#include "module_paths.h"
#include "scenario.h"
#include "scratch_folder.h"

namespace {

// Runs one two-second scenario at several frame rates and compares the sound file it writes,
// sample by sample, with silence and with the click's own recording. WavSamples reads both files,
// so the two sides are decoded alike. The rate is the test's parameter and goes into the scenario
// text and the file's name.
std::vector<std::int16_t> WavSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples;
    // Samples start after a 44-byte header and are 16 bits, low byte first: bytes 0x34 0x12 give
    // 0x1234. An odd last byte is dropped.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    return samples;
}

class OneClock : public ::testing::TestWithParam<const char*> {};

TEST_P(OneClock, TheClickOfASwitchSoundsAfterOneSecondOfTwo) {
    const std::string rate = GetParam();
    const testing_support::ScratchFolder folder("one-clock");
    const auto wav = folder / ("one-clock-" + rate + ".wav");
    const auto scenario = host::ParseScenario(
        "rate " + rate + "\nplace Qarv.Lumo.Lights at 0 0\nwait 1\nclick 25 26\nwait 1\nexpect sounds 1\n", "clock.txt", ".");
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::ostringstream out, err;
    const auto outcome = host::RunScenario(scenario, {.finder = finder, .output_folder = ".", .sound_out = wav}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    EXPECT_NE(out.str().find("(1 sound, 2.00 s)"), std::string::npos) << out.str();

    const auto track = WavSamples(wav);
    const auto click = WavSamples(testing_support::SourcePath("lights/art/stop.wav"));
    // Two seconds of one channel at 22050 samples a second; the click is due at the start of the
    // second one.
    ASSERT_EQ(track.size(), 2u * 22050);
    const auto at = track.begin() + 22050;
    EXPECT_TRUE(std::all_of(track.begin(), at, [](std::int16_t sample) { return sample == 0; })) << "sound before the click";
    // The samples must equal the recording exactly, so a shift of one sample or a change of
    // loudness fails here.
    EXPECT_TRUE(std::equal(click.begin(), click.end(), at)) << "the click is not at 1 s";
    EXPECT_TRUE(std::all_of(at + static_cast<std::ptrdiff_t>(click.size()), track.end(), [](std::int16_t sample) { return sample == 0; }));
    std::filesystem::remove(wav);
}

// At 36 frames a second a frame is 612.5 samples. Rounded down each time, a second would come to
// 22032 samples and the click would be 18 too early.
INSTANTIATE_TEST_SUITE_P(Rates, OneClock, ::testing::Values("18", "36", "50", "7"));

}  // namespace
