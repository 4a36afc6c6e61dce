/*
 * Turns PNG files into canvases of 0xRRGGBB pixels and compares two canvases, once in words and
 * once as a picture. The two comparisons work on canvases from any source and keep no state
 * between calls. They treat unequal sizes differently: the text reports the sizes and looks at no
 * pixel, while the picture is made large enough for both.
 */
#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testing_support {

host::Canvas ReadPng(const std::filesystem::path& file) {
    // The deleter closes the file on every way out, the throws included, and is not run for a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.string().c_str(), "rb"), std::fclose);
    if (!in) throw std::runtime_error(file.string() + ": cannot open");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::runtime_error(file.string() + ": cannot start the PNG reader");
    }
    // libpng reports an error by jumping back to setjmp, which runs no destructors, so the objects
    // that own memory are declared before it.
    host::Canvas canvas;
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(file.string() + ": not a readable PNG");
    }
    png_init_io(png, in.get());
    png_read_info(png, info);
    const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // The size limit also keeps the casts to int and the row length well within range.
    if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) || width > 16384 || height > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(file.string() + ": not an 8-bit RGB picture");
    }
    const std::size_t channels = type == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    canvas = host::Canvas(static_cast<int>(width), static_cast<int>(height));
    row.resize(width * channels);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
            const png_byte* p = &row[x * channels];
            // Bytes 0x12, 0x34, 0x56 become 0x123456; a fourth byte is stepped over through
            // channels.
            canvas.At(static_cast<int>(x), static_cast<int>(y)) = (host::Rgb{p[0]} << 16) | (host::Rgb{p[1]} << 8) | p[2];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return canvas;
}

std::string PictureDifference(const host::Canvas& actual, const host::Canvas& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + " instead of " + std::to_string(expected.width) +
               " x " + std::to_string(expected.height);
    int count = 0, first_x = 0, first_y = 0;
    // Goes row by row, and the counter moves only on a difference, so the position kept is that of
    // the topmost one, leftmost in its row.
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y) && count++ == 0) first_x = x, first_y = y;
    if (count == 0) return {};
    char text[160];
    std::snprintf(text, sizeof text, "%d pixel(s) differ, the first at (%d, %d): 0x%06X instead of 0x%06X", count, first_x, first_y,
                  actual.At(first_x, first_y), expected.At(first_x, first_y));
    return text;
}

host::Canvas DiffPicture(const host::Canvas& actual, const host::Canvas& expected) {
    // Starts all red, and the loop visits only the actual picture, so a strip that only the
    // expected one covers stays red.
    host::Canvas diff(std::max(actual.width, expected.width), std::max(actual.height, expected.height), 0xFF0000);
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            if (expected.Inside(x, y) && actual.At(x, y) != expected.At(x, y)) continue;
            // A quarter of the brightness. The mask removes the bits that slide into the next
            // channel: 0xFF8040 shifts to 0x3FE010 and becomes 0x3F2010.
            diff.At(x, y) = (actual.At(x, y) >> 2) & 0x3F3F3F;
        }
    return diff;
}

}  // namespace testing_support
