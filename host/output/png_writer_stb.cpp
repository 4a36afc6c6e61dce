// The PNG writer of the Windows build, where Debian has no libpng: the
// header-only encoder from Debian's libstb-dev, encoding into memory first
// and then writing the file as every writer of the host does.
#include <cstddef>
#include <span>
#include <vector>

#include "file_writer.h"
#include "host_error.h"
#include "png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {
namespace {

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void WritePng(const Canvas& canvas, const std::filesystem::path& file) {
    if (canvas.width <= 0 || canvas.height <= 0) throw HostError(file.string() + ": nothing to draw (empty panel)");
    std::vector<unsigned char> rgb(canvas.pixels.size() * 3);
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<unsigned char>(canvas.pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(canvas.pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(canvas.pixels[i]);
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Collect, &png, canvas.width, canvas.height, 3, rgb.data(), canvas.width * 3))
        throw HostError(file.string() + ": encoding the PNG failed");
    WriteWholeFile(file, std::as_bytes(std::span(png)), "picture");
}

}  // namespace host
