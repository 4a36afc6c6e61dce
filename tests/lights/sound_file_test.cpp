// gauge-host run --sound-out: the WAV file holds each click at the moment of
// its frame, sample for sample, and silence between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module_paths.h"

namespace {

// A file that cannot be opened yields an empty vector, so the size check in the test has to come
// before any header byte is read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins byte pairs, low byte first: 0x34 0x12 becomes 0x1234, and 0xFF 0xFF becomes 65535 and then
// -1 in the cast. An odd last byte is dropped.
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& wav, std::size_t from) {
    std::vector<std::int16_t> samples;
    for (std::size_t at = from; at + 1 < wav.size(); at += 2) samples.push_back(static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8));
    return samples;
}

TEST(SoundOut, TheScenarioFileHoldsItsFourClicksOnTheFrameTimeline) {
    const auto out = std::filesystem::path(GAUGE_FIXTURE_DIR) / "light-switches.wav";
    // A file left by an earlier run must not pass for this one's output.
    std::filesystem::remove(out);
    const std::string command = "\"" + (std::filesystem::path(GAUGE_MODULE_DIR) / "gauge-host").string() + "\" run \"" +
                                testing_support::SourcePath("tests/scenarios/light-switches.txt").string() + "\" --sound-out \"" +
                                out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto wav = ReadBytes(out);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 1);                  // mono
    EXPECT_EQ(wav[24] | wav[25] << 8, 22050);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const auto track = Samples(wav, 44);
    const auto click = Samples(ReadBytes(testing_support::SourcePath("lights/art/stop.wav")), 44);
    ASSERT_EQ(click.size(), 2876u);

    // 37 frames at 18 a second; the clicks after frames 1, 10, 19 and 28.
    EXPECT_EQ(track.size(), 37u * 22050 / 18);
    std::vector<std::size_t> starts;
    // A frame is 22050 / 18 = 1225 samples, so the clicks start at 1225, 12250, 23275 and 34300 of
    // a track of 45325.
    for (int frame : {1, 10, 19, 28}) starts.push_back(static_cast<std::size_t>(frame) * 22050 / 18);
    std::size_t next = 0;
    int clicks = 0;
    for (std::size_t i = 0; i < track.size(); ++i) {
        if (next < starts.size() && i == starts[next]) {
            // The comparison below reads a whole click from the track, so the room for it is
            // checked first.
            ASSERT_LE(i + click.size(), track.size());
            EXPECT_TRUE(std::equal(click.begin(), click.end(), track.begin() + static_cast<std::ptrdiff_t>(i))) << "click " << next + 1;
            // One less than the click, because the loop adds the last step: from 1225 to 4100,
            // then on to 4101, the first silent sample.
            i += click.size() - 1;
            ++next;
            ++clicks;
        } else {
            ASSERT_EQ(track[i], 0) << "sound between the clicks at sample " << i;
        }
    }
    EXPECT_EQ(clicks, 4);
}

}  // namespace
