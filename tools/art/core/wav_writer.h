#pragma once

#include <cstdint>
#include <vector>

#include "byte_io.h"

namespace art {

// Canonical 44-byte-header RIFF/WAVE: one "fmt " chunk (PCM, mono, 16-bit)
// and one "data" chunk, nothing else.
Bytes encode_wav_mono16(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate);

}  // namespace art
