/*
 * Writes the header fields in file order, then the samples, taking both size fields from the
 * sample count.
 */
#include "wav_writer.h"

namespace art {

Bytes encode_wav_mono16(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate) {
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bits = 16;
    constexpr std::uint16_t block_align = channels * bits / 8;
    const auto data_size = std::uint32_t(samples.size() * block_align);

    Bytes out;
    put_tag(out, "RIFF");
    // Counts the bytes after this field: the WAVE tag, the format chunk and the data chunk. Three
    // samples make 6 data bytes, so 42 here and 50 in the whole file.
    put_u32(out, 4 + (8 + 16) + (8 + data_size));
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, channels);
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * block_align);
    put_u16(out, block_align);
    put_u16(out, bits);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (std::int16_t s : samples) {
        put_u16(out, std::uint16_t(s));
    }
    return out;
}

}  // namespace art
