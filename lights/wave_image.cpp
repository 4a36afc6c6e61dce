// The chunk walk over a RIFF/WAVE image in the module's resources.
#include "switch_sound.h"

namespace lights {
namespace {

constexpr std::uint32_t kRiffTag = 0x46464952;      // "RIFF"
constexpr std::uint32_t kWaveForm = 0x45564157;     // "WAVE"
constexpr std::uint32_t kFormatChunk = 0x20746D66;  // "fmt "
constexpr std::uint32_t kDataChunk = 0x61746164;    // "data"
// A wave format header without its bits per sample, and one with them.
constexpr std::uint32_t kShortestFormat = 14;
constexpr std::uint32_t kFormatWithBits = 16;

std::uint16_t ReadHalf(const BYTE* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::uint32_t ReadWord(const BYTE* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// The whole format header from a chunk of at least kShortestFormat bytes. A
// PCM chunk without bits per sample gets what its block alignment gives. The
// header names no extra bytes, so whoever reads it stops at its end.
WAVEFORMATEX ReadWaveFormat(const BYTE* body, std::uint32_t length) {
    WAVEFORMATEX format = {};
    format.wFormatTag = ReadHalf(body);
    format.nChannels = ReadHalf(body + 2);
    format.nSamplesPerSec = ReadWord(body + 4);
    format.nAvgBytesPerSec = ReadWord(body + 8);
    format.nBlockAlign = ReadHalf(body + 12);
    if (length >= kFormatWithBits)
        format.wBitsPerSample = ReadHalf(body + 14);
    else if (format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels != 0)
        format.wBitsPerSample = static_cast<WORD>(8 * format.nBlockAlign / format.nChannels);
    format.cbSize = 0;
    return format;
}

}  // namespace

bool ParseWaveImage(const BYTE* image, DWORD image_size, WAVEFORMATEX* format, const BYTE** data, DWORD* length) {
    if (format) *format = {};
    if (data) *data = nullptr;
    if (length) *length = 0;
    bool format_found = false;
    if (image == nullptr || image_size < 12) return false;
    if (ReadWord(image) != kRiffTag || ReadWord(image + 8) != kWaveForm) return false;

    // Offsets, not addresses: no length in the image can make them wrap round.
    const std::uint64_t end = 8 + std::uint64_t{ReadWord(image + 4)};
    std::uint64_t cursor = 12;
    while (cursor < end) {
        // The image's own lengths are trusted only as far as its size.
        if (cursor + 8 > image_size) return false;
        const std::uint32_t id = ReadWord(image + cursor);
        const std::uint32_t chunk_length = ReadWord(image + cursor + 4);
        const std::uint64_t body = cursor + 8;
        if (body + chunk_length > image_size) return false;
        const BYTE* body_at = image + body;

        if (id == kFormatChunk && format != nullptr && !format_found) {
            if (chunk_length < kShortestFormat) return false;
            *format = ReadWaveFormat(body_at, chunk_length);
            format_found = true;
            if ((data == nullptr || *data != nullptr) && (length == nullptr || *length != 0)) return true;
        } else if (id == kDataChunk && ((data != nullptr && *data == nullptr) || (length != nullptr && *length == 0))) {
            if (data) *data = body_at;
            if (length) *length = chunk_length;
            if (format == nullptr || format_found) return true;
        }
        // Bodies of odd length are followed by one pad byte.
        cursor = body + ((std::uint64_t{chunk_length} + 1) & ~std::uint64_t{1});
    }
    return false;
}

}  // namespace lights
