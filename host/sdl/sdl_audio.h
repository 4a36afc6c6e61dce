// A sound device behind the DirectSound stand-in that plays what the gauges
// play, live, through SDL audio: each buffer that starts to sound becomes a
// voice of a small mixer (mono, 32-bit float, at the device's rate), which
// SDL's audio thread pulls. A buffer started again restarts its voice.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "winapi/dsound_backend.h"

namespace host {

class SdlAudio final : public winapi::dsound::Backend {
public:
    // Opens SDL's default output device (SDL's audio must be started); with
    // `open_device` false, or when no device opens, it mixes only on request (Mix).
    explicit SdlAudio(bool open_device = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool DeviceOpen() const { return device_ != 0; }
    int Rate() const { return rate_; }

    void Started(const winapi::dsound::BufferFacts& facts, std::span<const BYTE> memory, DWORD from, bool looping, double at) override;
    void Stopped(const winapi::dsound::BufferFacts& facts, double at) override;

    // The next `out.size()` samples of the mix, clipped to -1..1; what SDL's thread calls.
    void Mix(std::span<float> out);
    std::size_t Voices();

private:
    struct Voice {
        std::uint32_t buffer = 0;
        std::vector<float> samples;
        std::size_t position = 0;
        bool looping = false;
    };

    static void Pull(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 22050;
    std::mutex mutex_;  // the voices, between the host's thread and SDL's
    std::vector<Voice> voices_;
};

// Turns PCM bytes (8-bit unsigned or 16-bit signed, any channels and rate)
// into mono float samples at `rate`; nothing for a format it cannot read.
std::vector<float> PcmToMono(std::span<const BYTE> bytes, const WAVEFORMATEX& format, int rate);

}  // namespace host
