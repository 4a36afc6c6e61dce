// Windows bitmap files made in a test, as panels ship their pictures: 8 bits
// through a palette or 24 bits, rows bottom-up or top-down.
#pragma once

#include <filesystem>
#include <vector>

#include "bitmap.h"

namespace testing_support {

enum class RowOrder { kBottomUp, kTopDown };

// 24 bits a pixel; `pixels` top row first.
std::vector<unsigned char> BitmapFile24(int width, int height, const std::vector<host::Rgb>& pixels, RowOrder order = RowOrder::kBottomUp);
// 8 bits a pixel through `palette`; `indexes` top row first.
std::vector<unsigned char> BitmapFile8(int width, int height, const std::vector<host::Rgb>& palette, const std::vector<unsigned char>& indexes,
                                       RowOrder order = RowOrder::kBottomUp);

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace testing_support
