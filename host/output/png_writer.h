// Writes a canvas as an 8-bit RGB PNG file.
#pragma once

#include <filesystem>

#include "canvas.h"

namespace host {

// Throws HostError naming the file when it cannot be written.
void WritePng(const Canvas& canvas, const std::filesystem::path& file);

}  // namespace host
