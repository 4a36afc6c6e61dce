// A sound device that writes what was played into a WAV file, on the host's
// timeline of frames, so that a person can listen to a scenario.
#pragma once

#include <filesystem>

#include "wave_mixer.h"
#include "winapi/dsound_backend.h"

namespace host {

// The longest sound a file gets: an hour is 159 MB at the mixer's rate.
inline constexpr double kLongestSoundFile = 3600.0;  // seconds

class WavFileSound final : public winapi::dsound::Backend {
public:
    explicit WavFileSound(std::filesystem::path file) : file_(std::move(file)) {}

    void Started(const winapi::dsound::BufferFacts& facts, std::span<const BYTE> memory, DWORD from, bool looping, double at) override;
    void Stopped(const winapi::dsound::BufferFacts& facts, double at) override;

    // Writes 0 to `end` seconds, and any sound still ringing after it. Throws
    // HostError, for a sound longer than kLongestSoundFile too.
    void Write(double end) const;
    const std::filesystem::path& File() const { return file_; }
    std::size_t SoundCount() const { return mixer_.SoundCount(); }
    double Length(double end) const { return mixer_.Length(end); }

private:
    std::filesystem::path file_;
    WaveMixer mixer_;
};

}  // namespace host
