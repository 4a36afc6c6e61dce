/*
 * Encodes a canvas as an 8-bit RGB PNG, one row at a time, through libpng into a FileWriter. A
 * failed write leaves its message in PngOutput and jumps back to the setjmp in WritePng, which
 * frees libpng's structures and throws the message as a HostError. Only a picture encoded to its
 * end is committed.
 */
#include "png_writer.h"

#include <png.h>

#include <vector>

#include "file_writer.h"
#include "host_error.h"

namespace host {
namespace {

// libpng is C: a fault of the file is carried past it by its own longjmp, never by an exception.
struct PngOutput {
    FileWriter& file;
    std::string failure;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    try {
        output->file.Write(std::string_view(reinterpret_cast<const char*>(data), length));
        return;
    } catch (const HostError& error) {
        output->failure = error.what();
    } catch (const std::exception& error) {
        output->failure = output->file.Target().string() + ": " + ExceptionText(error);
    }
    // Does not return: it jumps to the setjmp in WritePng. It stands after the handlers, so the
    // caught exception is already destroyed.
    png_error(png, "write failed");
}

// Given to libpng because a null here would select its default flush, which expects a stdio FILE.
void FlushNothing(png_structp) {}

}  // namespace

void WritePng(const Canvas& canvas, const std::filesystem::path& file) {
    if (canvas.width <= 0 || canvas.height <= 0) throw HostError(file.string() + ": nothing to draw (empty panel)");
    FileWriter writer(file, "picture");
    PngOutput output{writer, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw HostError(file.string() + ": cannot start the PNG writer");
    }
    // Made before setjmp, so that a jump back does not skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width) * 3);
    // Zero on the first pass; libpng's errors from here on come back as non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw HostError(output.failure.empty() ? file.string() + ": encoding the PNG failed" : output.failure);
    }
    png_set_write_fn(png, &output, WriteBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width), static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb colour = canvas.At(x, y);
            // Red, green, blue in that order: 0x123456 becomes 0x12, 0x34, 0x56.
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(colour >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(colour >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(colour);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    writer.Commit();
}

}  // namespace host
