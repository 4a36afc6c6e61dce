#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host_error.h"

namespace host {

void WritePng(const Canvas& canvas, const std::filesystem::path& file) {
    if (canvas.width <= 0 || canvas.height <= 0) throw HostError(file.string() + ": nothing to draw (empty panel)");
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.string().c_str(), "wb"), std::fclose);
    if (!out) throw HostError(file.string() + ": cannot write the picture");

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw HostError(file.string() + ": cannot start the PNG writer");
    }
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw HostError(file.string() + ": writing the PNG failed");
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width), static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb colour = canvas.At(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(colour >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(colour >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(colour);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(out.get()) != 0) throw HostError(file.string() + ": writing the PNG failed");
}

}  // namespace host
