// The sound timeline behind --sound-out: sounds at their times, cut short,
// and converted to the output's form.
#include <gtest/gtest.h>

#include <vector>

#include "wave_mixer.h"

namespace {

using host::PcmFormat;
using host::WaveMixer;

// Each sample goes out low byte first, as 16-bit PCM is laid out. The masks keep the two's
// complement bits: -2000 is 0xF830, so it becomes the bytes 30 and F8.
std::vector<std::uint8_t> Pcm16(std::initializer_list<int> samples) {
    std::vector<std::uint8_t> bytes;
    for (int sample : samples) {
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    return bytes;
}

// One output sample in seconds. Times written as multiples of it name places in the rendered
// track.
constexpr double kSample = 1.0 / WaveMixer::kOutputRate;

TEST(WaveMixer, LaysEachSoundAtItsTimeSampleForSample) {
    WaveMixer mixer;
    mixer.Start(1, {}, Pcm16({1000, -2000, 3000}), false, 2 * kSample);
    mixer.Start(2, {}, Pcm16({10, 20}), false, 3 * kSample);
    const auto track = mixer.Render(8 * kSample);
    // The second sound joins at index 3, where the first still has two samples left: -2000 + 10
    // and 3000 + 20.
    EXPECT_EQ(track, (std::vector<std::int16_t>{0, 0, 1000, -1990, 3020, 0, 0, 0}));
    EXPECT_EQ(mixer.SoundCount(), 2u);
}

TEST(WaveMixer, ASoundRunsPastTheEndOfTheTimelineUnlessCut) {
    WaveMixer mixer;
    mixer.Start(1, {}, Pcm16({5, 6, 7, 8}), false, 1 * kSample);
    // Render's argument is a least length: two samples are asked for, yet the sound ends at 1 + 4
    // = 5.
    EXPECT_EQ(mixer.Render(2 * kSample), (std::vector<std::int16_t>{0, 5, 6, 7, 8}));
    mixer.Stop(1, 3 * kSample);
    EXPECT_EQ(mixer.Render(2 * kSample), (std::vector<std::int16_t>{0, 5, 6}));
    // A restart of the same source cuts what it was sounding.
    mixer.Start(1, {}, Pcm16({9, 9}), false, 4 * kSample);
    mixer.Start(1, {}, Pcm16({1, 2}), false, 5 * kSample);
    // The cut at 5 leaves one 9. Index 3 lies between the sounds and stays silent.
    EXPECT_EQ(mixer.Render(0), (std::vector<std::int16_t>{0, 5, 6, 0, 9, 1, 2}));
}

TEST(WaveMixer, ALoopingSoundRepeatsUntilItIsCutOrTheTimelineEnds) {
    WaveMixer mixer;
    mixer.Start(1, {}, Pcm16({1, 2, 3}), true, 0);
    // A loop has no end of its own, so the timeline's length bounds it.
    EXPECT_EQ(mixer.Length(7 * kSample), 7 * kSample);
    EXPECT_EQ(mixer.Render(7 * kSample), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
    mixer.Stop(1, 4 * kSample);
    EXPECT_EQ(mixer.Render(7 * kSample), (std::vector<std::int16_t>{1, 2, 3, 1, 0, 0, 0}));
}

TEST(WaveMixer, ConvertsEightBitStereoAndOtherRatesToItsOwnForm) {
    WaveMixer mixer;
    // 8-bit samples are unsigned around 128; the two channels are averaged.
    mixer.Start(1, {.channels = 2, .samples_per_second = 22050, .bits_per_sample = 8}, std::vector<std::uint8_t>{192, 64, 255, 255}, false, 0);
    // Left is (192 - 128) * 256 = 16384 and right is -16384, which average to 0; then 127 * 256 =
    // 32512.
    EXPECT_EQ(mixer.Render(0), (std::vector<std::int16_t>{0, 32512}));
    // Half the rate: each sample lasts two, the one between is interpolated.
    WaveMixer slow;
    slow.Start(1, {.channels = 1, .samples_per_second = 11025, .bits_per_sample = 16}, Pcm16({1000, 3000}), false, 0);
    // The last sample has no neighbour to move towards, so it is held.
    EXPECT_EQ(slow.Render(0), (std::vector<std::int16_t>{1000, 2000, 3000, 3000}));
}

TEST(WaveMixer, LoudSoundsTogetherAreClippedNotWrapped) {
    WaveMixer mixer;
    mixer.Start(1, {}, Pcm16({30000, -30000}), false, 0);
    mixer.Start(2, {}, Pcm16({30000, -30000}), false, 0);
    // The sum of 60000 would wrap to -5536 in 16 bits.
    EXPECT_EQ(mixer.Render(0), (std::vector<std::int16_t>{32767, -32768}));
}

}  // namespace
