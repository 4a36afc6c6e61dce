// The file of the font the host writes its own text in: DejaVu Sans, from the
// Debian package fonts-dejavu-core.
#pragma once

#include <filesystem>

namespace host {

inline constexpr char kHostFontFamily[] = "DejaVu Sans";
inline constexpr char kHostFontPackage[] = "fonts-dejavu-core";
inline constexpr char kHostFontDebianPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Asks fontconfig for the family's regular face and takes `fallback` (Debian's
// own path) when fontconfig knows none. Throws HostError naming the package
// when neither has it.
std::filesystem::path FindHostFont(const std::filesystem::path& fallback = kHostFontDebianPath);

}  // namespace host
