/*
 * Builds the whole WAV in memory, a 44-byte header and then the samples, and hands it to
 * WriteWholeFile in one piece. The helpers append to one vector, low byte first, so the order of
 * the calls is the layout of the file.
 */
#include "wave_file.h"

#include <cstddef>
#include <vector>

#include "file_writer.h"
#include "host_error.h"

namespace host {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The array of five holds the terminating zero too, which is left out.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

void WriteWaveFile(const std::filesystem::path& file, std::span<const std::int16_t> samples, int samples_per_second) {
    // RIFF counts its bytes in 32 bits.
    if (samples.size() > (0xFFFFFFFFu - 36) / 2) throw HostError(file.string() + ": " + std::to_string(samples.size()) + " samples are more than a WAV file holds");
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    PutTag(out, "RIFF");
    // The size leaves out the tag and itself: 44 - 8 = 36 header bytes.
    Put32(out, 36 + data_bytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(samples_per_second));
    // Bytes per second: 44100 samples of 2 bytes make 88200.
    Put32(out, static_cast<std::uint32_t>(samples_per_second) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, data_bytes);
    for (std::int16_t sample : samples) Put16(out, static_cast<std::uint16_t>(sample));
    WriteWholeFile(file, std::as_bytes(std::span(out)), "sound file");
}

}  // namespace host
