// The module's bitmap resources that its elements use: each present, each a
// DIB the host can decode, each with a palette that fits.
#include <cstring>
#include <stdexcept>

#include "check_context.h"

namespace host::check {
namespace {

std::uint32_t U32At(std::span<const unsigned char> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

// What is wrong with the palette itself, before any pixel is read; empty when nothing.
std::string PaletteFault(std::span<const unsigned char> bytes) {
    if (bytes.size() < 40) return {};
    const std::uint32_t header_size = U32At(bytes, 0);
    const std::uint32_t used = U32At(bytes, 32);
    const std::uint64_t colours = used == 0 ? 256 : used;
    if (colours > 256) return "its palette of " + std::to_string(used) + " colours is more than 256";
    if (header_size <= bytes.size() && colours * 4 > bytes.size() - header_size)
        return "its palette of " + std::to_string(colours) + " colours runs past the end of the resource";
    return {};
}

}  // namespace

const Picture& CheckContext::UseBitmap(std::uint32_t id, const std::string& where) {
    uses_.emplace(id, where);
    const auto [slot, fresh] = pictures_.try_emplace(id);
    Picture& picture = slot->second;
    if (!fresh) return picture;
    const auto found = parts_.bitmap(id);
    if (!found) return picture;
    picture.present = true;
    if (!found->fault.empty()) {
        picture.fault = "its resource " + found->fault;
        return picture;
    }
    const std::span<const unsigned char> bytes = found->bytes;
    picture.fault = PaletteFault(bytes);
    picture.palette_fault = !picture.fault.empty();
    if (picture.palette_fault) return picture;
    try {
        picture.bitmap = DecodeDib(bytes);
    } catch (const std::runtime_error& error) {
        picture.fault = error.what();
        // The decoder reads every pixel's colour against the palette.
        picture.palette_fault = picture.fault.find("past its palette") != std::string::npos;
    }
    return picture;
}

void CheckBitmaps(CheckContext& context) {
    for (const auto& [id, where] : context.BitmapUses()) {
        const Picture& picture = context.UseBitmap(id, where);
        if (!picture.present) continue;  // the element's own check says so
        ++context.counts.bitmaps;
        if (picture.fault.empty()) continue;
        std::string what = picture.fault;
        if (what.rfind("bitmap ", 0) == 0) what.erase(0, 7);  // the decoder names the bitmap; the path already does
        context.Fault(picture.palette_fault ? "bitmap-palette" : "bitmap-valid", where + ": bitmap " + Hex(id), what);
    }
}

}  // namespace host::check
