/*
 * Turns each sound into mono float samples at its own rate and adds them up, resampled, on a
 * timeline in seconds. Start cuts the source's earlier sound and stores a voice; Stop only moves a
 * voice's end. Length and Render read the voices without changing them, so a mix can be rendered
 * more than once.
 */
#include "wave_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {
namespace {

// 8-bit samples are unsigned around 128, so 0 gives -1 and 192 gives 0.5; any other depth is read
// as two bytes, the low one first.
float SampleAt(std::span<const std::uint8_t> bytes, std::size_t at, int bits) {
    if (bits == 8) return (static_cast<float>(bytes[at]) - 128.0f) / 128.0f;
    const auto value = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
    return static_cast<float>(value) / 32768.0f;
}

}  // namespace

void WaveMixer::Start(std::uint32_t source, const PcmFormat& format, std::span<const std::uint8_t> bytes, bool looping, double at) {
    Stop(source, at);  // one sound per source at a time
    Voice voice{source, format.samples_per_second, {}, looping, at, std::numeric_limits<double>::infinity()};
    const std::size_t frame_bytes = static_cast<std::size_t>(format.channels * format.bits_per_sample / 8);
    if (frame_bytes == 0 || format.samples_per_second <= 0) return;
    for (std::size_t at_byte = 0; at_byte + frame_bytes <= bytes.size(); at_byte += frame_bytes) {
        float sum = 0.0f;
        for (int channel = 0; channel < format.channels; ++channel)
            sum += SampleAt(bytes, at_byte + static_cast<std::size_t>(channel * format.bits_per_sample / 8), format.bits_per_sample);
        voice.samples.push_back(sum / static_cast<float>(format.channels));
    }
    if (voice.samples.empty()) return;
    // A looping voice keeps its infinite end until Stop cuts it; 11025 samples at 22050 a second
    // from 2.0 end at 2.5.
    if (!looping) voice.stop = at + static_cast<double>(voice.samples.size()) / voice.rate;
    voices_.push_back(std::move(voice));
}

void WaveMixer::Stop(std::uint32_t source, double at) {
    // The start is inclusive and the end exclusive: a sound stopped at its own start gets no
    // length, and one that has already ended keeps its end.
    for (Voice& voice : voices_)
        if (voice.source == source && voice.start <= at && at < voice.stop) voice.stop = at;
}

double WaveMixer::Length(double end) const {
    double length = std::max(end, 0.0);
    for (const Voice& voice : voices_)
        if (std::isfinite(voice.stop)) length = std::max(length, voice.stop);
    return length;
}

std::vector<std::int16_t> WaveMixer::Render(double end) const {
    const double length = Length(end);
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(length * kOutputRate)), 0.0f);
    for (const Voice& voice : voices_) {
        const double stop = std::min(voice.stop, length);
        const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(voice.start * kOutputRate)));
        const auto last = std::min(mix.size(), static_cast<std::size_t>(std::ceil(stop * kOutputRate)));
        const double count = static_cast<double>(voice.samples.size());
        for (std::size_t i = first; i < last; ++i) {
            // Linear interpolation between the voice's own samples.
            double position = (static_cast<double>(i) / kOutputRate - voice.start) * voice.rate;
            // Wraps the loop: with 100 samples, position 250.5 becomes 50.5. Past the last sample
            // it blends towards the first.
            if (voice.looping) position = std::fmod(position, count);
            const auto below = static_cast<std::size_t>(position);
            if (below >= voice.samples.size()) break;
            const std::size_t above = below + 1 < voice.samples.size() ? below + 1 : (voice.looping ? 0 : below);
            const auto weight = static_cast<float>(position - static_cast<double>(below));
            mix[i] += voice.samples[below] * (1.0f - weight) + voice.samples[above] * weight;
        }
    }
    std::vector<std::int16_t> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(), [](float value) {
        // Clipped after the voices are summed: 1.0 would be 32768, one more than 16 bits hold.
        return static_cast<std::int16_t>(std::lround(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
    });
    return out;
}

}  // namespace host
