// Lays sounds on a timeline and mixes them down to one mono 16-bit track at
// 22050 samples a second, the rate of the switch click.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace host {

struct PcmFormat {
    int channels = 1;
    int samples_per_second = 22050;
    int bits_per_sample = 16;  // 8 (unsigned) or 16 (signed)
};

class WaveMixer {
public:
    static constexpr int kOutputRate = 22050;

    // `source` sounds `bytes` from `at` seconds on; a looping one repeats
    // until it is cut. The bytes are copied.
    void Start(std::uint32_t source, const PcmFormat& format, std::span<const std::uint8_t> bytes, bool looping, double at);
    // The source's sound, if it still sounds at `at`, falls silent there.
    void Stop(std::uint32_t source, double at);

    std::size_t SoundCount() const { return voices_.size(); }
    // Seconds until the last sound ends; a looping sound that was never cut ends at `end`.
    double Length(double end) const;
    // The mix from 0 to Length(end), clipped to 16 bits.
    std::vector<std::int16_t> Render(double end) const;

private:
    struct Voice {
        std::uint32_t source;
        int rate;
        std::vector<float> samples;  // mono, -1 to 1
        bool looping;
        double start;
        double stop;  // cut at, or when it would end of itself
    };
    std::vector<Voice> voices_;
};

}  // namespace host
