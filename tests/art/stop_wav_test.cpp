/*
 * Checks a committed WAV file in two ways: its header field by field, then its samples for a loud
 * start, a fast decay and a silent end. The sample reader skips a fixed 44 bytes. That fits only
 * the exact chunk layout which the header test demands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "art_test_support.h"

namespace art {
namespace {

using testing::committed_bytes;

// The length is passed because a tag has no closing NUL; the caller must make sure that four bytes
// follow the offset.
std::string tag_at(const Bytes& file, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(file.data() + offset), 4);
}

std::vector<int> samples_of(const Bytes& file) {
    std::vector<int> out;
    for (std::size_t at = 44; at + 1 < file.size(); at += 2) {
        // The cast restores the sign: a stored 0xFFFF becomes -1, not 65535.
        out.push_back(std::int16_t(get_u16(file, at)));
    }
    return out;
}

TEST(StopWav, IsAPlainPcmRiffWithExactlyTwoChunks) {
    const Bytes file = committed_bytes("lights/art/stop.wav");
    ASSERT_EQ(file.size(), 5796u);
    EXPECT_EQ(tag_at(file, 0), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 5796 - 8 = 5788.
    EXPECT_EQ(get_u32(file, 4), 5788u);
    EXPECT_EQ(tag_at(file, 8), "WAVE");
    EXPECT_EQ(tag_at(file, 12), "fmt ");
    EXPECT_EQ(get_u32(file, 16), 16u);
    EXPECT_EQ(get_u16(file, 20), 1u) << "PCM";
    EXPECT_EQ(get_u16(file, 22), 1u) << "mono";
    EXPECT_EQ(get_u32(file, 24), 22050u);
    // Bytes per second: 22050 samples of 2 bytes each.
    EXPECT_EQ(get_u32(file, 28), 44100u);
    EXPECT_EQ(get_u16(file, 32), 2u);
    EXPECT_EQ(get_u16(file, 34), 16u);
    EXPECT_EQ(tag_at(file, 36), "data");
    EXPECT_EQ(get_u32(file, 40), 5752u);
    EXPECT_EQ(44 + get_u32(file, 40), file.size()) << "nothing after the data chunk";
}

// Needs from < to, as an empty range would divide by zero.
double rms(const std::vector<int>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(s[i]) * s[i];
    }
    return std::sqrt(sum / double(to - from));
}

TEST(StopWav, StartsLoudAndDiesAwayWithoutClippingOrOffset) {
    const std::vector<int> s = samples_of(committed_bytes("lights/art/stop.wav"));
    ASSERT_EQ(s.size(), 2876u);
    const std::size_t tenth = s.size() / 10;

    int early_peak = 0;
    int peak = 0;
    double sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(s[i]));
        if (i < tenth) {
            early_peak = std::max(early_peak, std::abs(s[i]));
        }
        sum += s[i];
    }
    EXPECT_GT(early_peak, 16000) << "a sharp click right at the start";
    EXPECT_LT(peak, 32000) << "headroom: no clipped samples";
    EXPECT_LT(std::abs(sum / double(s.size())), 50.0) << "no DC offset";

    // With tenth at 287, this compares samples 0 to 286 with samples 861 to 1147.
    EXPECT_GT(rms(s, 0, tenth), 20 * rms(s, 3 * tenth, 4 * tenth)) << "decays quickly";
    for (std::size_t i = s.size() - tenth; i < s.size(); ++i) {
        EXPECT_LE(std::abs(s[i]), 30) << "silent tail, sample " << i;
    }
    EXPECT_EQ(s.back(), 0);
}

}  // namespace
}  // namespace art
