// RIFF/WAVE images built in the test, chunk by chunk, with each body's offset
// known, so that a case can say which chunk a parse should point into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct WaveChunk {
    std::string id;                     // four characters
    std::vector<std::uint8_t> body;
    std::optional<std::uint32_t> length;  // stored length, when it should lie
    bool pad = true;                    // a pad byte after an odd body
};

struct WaveImageLayout {
    std::string tag = "RIFF";
    std::string form = "WAVE";
    std::vector<WaveChunk> chunks;
    std::optional<std::uint32_t> riff_length;  // stored RIFF length, when it should lie
};

struct WaveImage {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> bodies;  // offset of each chunk's body
};

WaveImage BuildWaveImage(const WaveImageLayout& layout);

// A "fmt " chunk of `size` bytes: the PCM header of the switch click, cut or padded with zeros.
WaveChunk FormatChunk(std::size_t size = 16, std::uint16_t channels = 1);
// A "data" chunk of `size` bytes counting up from `first`.
WaveChunk DataChunk(std::size_t size, std::uint8_t first = 1);
WaveChunk OtherChunk(const std::string& id, std::size_t size);

// An image the device plays: PCM header and `samples` 16-bit samples.
std::vector<std::uint8_t> PlayableWave(std::size_t samples);

}  // namespace testing_support
