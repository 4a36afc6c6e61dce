// Writes sound as a WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace host {

// A RIFF/WAVE file of 16-bit mono PCM. Throws HostError naming the file.
void WriteWaveFile(const std::filesystem::path& file, std::span<const std::int16_t> samples, int samples_per_second);

}  // namespace host
