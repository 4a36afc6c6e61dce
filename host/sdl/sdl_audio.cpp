/*
 * Converts started sound buffers to mono floats at the device's rate and mixes them on demand.
 * Started and Stopped change the list of voices from the host's side, while SDL's audio thread
 * calls Pull, which calls Mix to read and advance them; one mutex guards the list between the two.
 * Each voice owns its samples, and a buffer has at most one voice, found by its id.
 */
#include "sdl_audio.h"

#include <algorithm>
#include <cmath>

namespace host {

std::vector<float> PcmToMono(std::span<const BYTE> bytes, const WAVEFORMATEX& format, int rate) {
    const int channels = format.nChannels;
    const int bits = format.wBitsPerSample;
    const int source_rate = static_cast<int>(format.nSamplesPerSec);
    // The checks also keep the divisions below from dividing by zero.
    if (format.wFormatTag != WAVE_FORMAT_PCM || channels < 1 || (bits != 8 && bits != 16) || source_rate <= 0 || rate <= 0) return {};
    const std::size_t frame = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    // Rounds down, so an incomplete frame at the end is dropped.
    const std::size_t frames = bytes.size() / frame;
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const BYTE* at = bytes.data() + i * frame + static_cast<std::size_t>(c) * static_cast<std::size_t>(bits / 8);
            // Both widths map to -1 up to just under 1. An 8-bit 128 is silence and 0 is -1; the
            // 16-bit bytes 00 80, low byte first, make -32768 and so -1.
            sum += bits == 8 ? (static_cast<float>(at[0]) - 128.0f) / 128.0f
                             : static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8))) / 32768.0f;
        }
        mono[i] = sum / static_cast<float>(channels);
    }
    if (source_rate == rate || mono.empty()) return mono;
    // Linear interpolation onto the device's rate.
    const double step = static_cast<double>(source_rate) / rate;
    // Counts the output samples whose position does not pass the last frame. Five frames from
    // 44100 to 22050 give a step of 2 and floor(4 / 2) + 1 = 3 samples, at 0, 2 and 4.
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / step)) + 1;
    std::vector<float> resampled(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double where = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(where);
        const std::size_t right = std::min(left + 1, frames - 1);
        const auto part = static_cast<float>(where - static_cast<double>(left));
        resampled[i] = mono[left] * (1.0f - part) + mono[right] * part;
    }
    return resampled;
}

SdlAudio::SdlAudio(bool open_device) {
    if (!open_device) return;
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 23 ms: a click is heard with the press
    wanted.callback = &SdlAudio::Pull;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // SDL may change the frequency alone; it converts the format and channel count itself, so Mix
    // can rely on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    // The device opens paused, so the real rate is in place before the first pull.
    rate_ = got.freq;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    // Closing ends the callbacks before the mutex and the voices are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudio::Started(const winapi::dsound::BufferFacts& facts, std::span<const BYTE> memory, DWORD from, bool looping, double) {
    if (facts.primary || from >= memory.size()) return;
    // The samples are copied here: the buffer's memory may be refilled or freed while SDL's thread still mixes.
    Voice voice{facts.id, PcmToMono(memory.subspan(from), facts.format, rate_), 0, looping};
    const std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.buffer == facts.id; });
    // An empty voice must not get in: Mix wraps a looping voice to position 0 and reads there
    // without another check.
    if (!voice.samples.empty()) voices_.push_back(std::move(voice));
}

void SdlAudio::Stopped(const winapi::dsound::BufferFacts& facts, double) {
    const std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.buffer == facts.id; });
}

void SdlAudio::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        for (float& sample : out) {
            if (voice.position >= voice.samples.size()) {
                if (!voice.looping) break;
                voice.position = 0;
            }
            sample += voice.samples[voice.position++];
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.looping && v.position >= v.samples.size(); });
    // Clipped after all voices are summed, since several loud ones together can pass 1.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

std::size_t SdlAudio::Voices() {
    const std::lock_guard lock(mutex_);
    return voices_.size();
}

void SdlAudio::Pull(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->Mix({reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
}

}  // namespace host
