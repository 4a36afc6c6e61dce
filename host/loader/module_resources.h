// A module's resources, reached through its resource handle the way the
// Windows loader reaches them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "abi.h"

namespace host {

// The bytes of the bitmap resource `id`, or nothing when the module has none.
std::optional<std::span<const unsigned char>> FindBitmapResource(gauge::ResourceHandle module, std::uint32_t id);

}  // namespace host
