#pragma once

#include <cstdint>
#include <vector>

#include "core/byte_io.h"

namespace art {

inline constexpr std::uint32_t click_sample_rate = 22050;
inline constexpr std::size_t click_sample_count = 2876;  // 0.13 s

// Toggle-switch click: the snap of the contacts, a short burst of
// mechanical rattle and a faint body resonance, dying away to silence.
std::vector<std::int16_t> click_sound();
Bytes click_sound_wav();

}  // namespace art
