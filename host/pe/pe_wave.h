// A "WAV" resource: the RIFF/WAVE image a module plays from its resources,
// walked chunk by chunk within its own size.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host::pe {

struct WaveFacts {
    std::uint16_t format_tag = 0, channels = 0, bits_per_sample = 0;
    std::uint32_t samples_per_second = 0;
    std::uint32_t data_bytes = 0;

    std::string Describe() const;  // "PCM, 1 channel, 22050 samples a second, 16 bits, 5752 bytes of sound (0.13 s)"
};

// The first "fmt " chunk (of at least the 14 bytes of a format header) and
// the first "data" chunk, both inside the image; throws PeError saying what
// is missing or runs past the image.
WaveFacts ReadWaveImage(std::span<const unsigned char> image);

}  // namespace host::pe
