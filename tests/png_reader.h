// Reads PNG files back into canvases, and compares pictures for the golden image tests.
#pragma once

#include <filesystem>
#include <string>

#include "canvas.h"

namespace testing_support {

// Decodes an 8-bit RGB or RGBA PNG (alpha dropped). Throws std::runtime_error naming the file.
host::Canvas ReadPng(const std::filesystem::path& file);

// How two pictures differ: empty when they match pixel for pixel.
std::string PictureDifference(const host::Canvas& actual, const host::Canvas& expected);

// Where actual and expected differ in red, elsewhere the actual picture dimmed.
host::Canvas DiffPicture(const host::Canvas& actual, const host::Canvas& expected);

}  // namespace testing_support
