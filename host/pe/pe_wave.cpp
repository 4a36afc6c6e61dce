/*
 * Finds the format and the amount of sound in a RIFF/WAVE image without touching the samples.
 * ReadWaveImage checks the outer header, then steps from chunk to chunk until it has a format and
 * a data chunk, in either order. WaveFacts::Describe turns the result into a line of text and
 * derives the playing time from it.
 */
#include "pe_wave.h"

#include <cstdio>

#include "pe_bytes.h"

namespace host::pe {
namespace {

// Tags are compared as little-endian numbers, so the first letter is the lowest byte: 'R' is the
// 0x52 at the end.
constexpr std::uint32_t kRiffTag = 0x46464952;      // "RIFF"
constexpr std::uint32_t kWaveForm = 0x45564157;     // "WAVE"
constexpr std::uint32_t kFormatChunk = 0x20746D66;  // "fmt "
constexpr std::uint32_t kDataChunk = 0x61746164;    // "data"
constexpr std::uint32_t kShortestFormat = 14;       // a format header without its bits per sample
constexpr std::uint16_t kPcm = 1;

}  // namespace

std::string WaveFacts::Describe() const {
    char text[200];
    // Bytes for one sample of all channels, with bits rounded up to whole bytes: 2 channels of 12
    // bits make 2 * 2 = 4.
    const std::uint32_t frame = channels * ((bits_per_sample + 7u) / 8u);
    // The integer division drops an incomplete last frame; a zero frame size or rate gives 0
    // seconds instead of a division by zero.
    const double seconds = frame && samples_per_second ? static_cast<double>(data_bytes / frame) / samples_per_second : 0.0;
    std::snprintf(text, sizeof text, "%s, %u channel%s, %u samples a second, %u bits, %u bytes of sound (%.2f s)",
                  format_tag == kPcm ? "PCM" : ("format " + std::to_string(format_tag)).c_str(), unsigned{channels}, channels == 1 ? "" : "s",
                  samples_per_second, unsigned{bits_per_sample}, data_bytes, seconds);
    return text;
}

WaveFacts ReadWaveImage(std::span<const unsigned char> image) {
    const Bytes in(image, "the wave image");
    if (image.size() < 12 || in.U32(0) != kRiffTag || in.U32(8) != kWaveForm) throw PeError("is not a RIFF/WAVE image");
    // The stored length counts from byte 8, so 36 means the image ends at 44. Bytes of the
    // resource after that are ignored.
    const std::uint64_t end = 8 + std::uint64_t{in.U32(4)};
    if (end > image.size()) throw PeError("its RIFF length of " + std::to_string(end - 8) + " bytes runs past the " + std::to_string(image.size()) + " of the resource");
    WaveFacts facts;
    bool format = false, data = false;
    // The 64-bit cursor keeps a chunk length near 4 GB from wrapping the sums below.
    for (std::uint64_t cursor = 12; cursor < end && !(format && data);) {
        if (cursor + 8 > end) throw PeError("a chunk header at offset " + std::to_string(cursor) + " runs past the RIFF image");
        const std::uint32_t id = in.U32(cursor), length = in.U32(cursor + 4);
        const std::uint64_t body = cursor + 8;
        if (body + length > end) throw PeError("a chunk of " + std::to_string(length) + " bytes at offset " + std::to_string(cursor) + " runs past the RIFF image");
        if (id == kFormatChunk && !format) {
            if (length < kShortestFormat) throw PeError("its \"fmt \" chunk of " + std::to_string(length) + " bytes is shorter than a format header's 14");
            facts.format_tag = in.U16(body);
            facts.channels = in.U16(body + 2);
            facts.samples_per_second = in.U32(body + 4);
            // A 14-byte header has no bits field, so they come from the bytes per frame: 8 * 4 / 2
            // channels = 16.
            facts.bits_per_sample = length >= 16 ? in.U16(body + 14) : static_cast<std::uint16_t>(facts.channels ? 8 * in.U16(body + 12) / facts.channels : 0);
            format = true;
        } else if (id == kDataChunk && !data) {
            facts.data_bytes = length;
            data = true;
        }
        // Chunks are padded to an even size: a length of 5 moves the cursor 6 bytes past `body`.
        cursor = body + ((std::uint64_t{length} + 1) & ~std::uint64_t{1});
    }
    if (!format) throw PeError("it has no \"fmt \" chunk");
    if (!data) throw PeError("it has no \"data\" chunk");
    return facts;
}

}  // namespace host::pe
