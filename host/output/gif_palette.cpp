#include "gif_palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "host_error.h"

namespace host {
namespace {

constexpr std::size_t kMaxColours = 256;

using ColourIndex = std::unordered_map<Rgb, std::uint8_t>;

// The frame's own colours, or nothing when there are more than `room`.
std::optional<ColourIndex> ExactColours(const std::vector<Rgb>& pixels, bool counting_unchanged, std::size_t room) {
    ColourIndex index;
    for (const Rgb pixel : pixels) {
        if (!counting_unchanged && (pixel & kShowsThrough)) continue;
        if (index.emplace(pixel & kColourBits, 0).second && index.size() > room) return std::nullopt;
    }
    return index;
}

IndexedFrame Exact(const std::vector<Rgb>& pixels, ColourIndex index, bool with_transparent) {
    IndexedFrame frame;
    for (auto& [colour, entry] : index) frame.colours.push_back(colour);
    // In order of colour, so the file does not depend on the map's order.
    std::sort(frame.colours.begin(), frame.colours.end());
    for (std::size_t i = 0; i < frame.colours.size(); ++i) index[frame.colours[i]] = static_cast<std::uint8_t>(i);
    if (with_transparent) {
        frame.transparent = static_cast<int>(frame.colours.size());
        frame.colours.push_back(0);
    }
    frame.indices.reserve(pixels.size());
    for (const Rgb pixel : pixels)
        frame.indices.push_back(with_transparent && (pixel & kShowsThrough) ? static_cast<std::uint8_t>(frame.transparent)
                                                                              : index.at(pixel & kColourBits));
    return frame;
}

struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

IndexedFrame Reduced(const std::vector<Rgb>& pixels, int width, int height, bool with_transparent, const std::string& where) {
    const auto fail = [&](const char* step, liq_error error) {
        throw HostError(where + ": cannot reduce its colours to 256 (libimagequant " + step + " failed, error " + std::to_string(error) + ")");
    };
    std::vector<liq_color> rgba;
    rgba.reserve(pixels.size());
    for (const Rgb pixel : pixels)
        rgba.push_back(with_transparent && (pixel & kShowsThrough)
                           ? liq_color{0, 0, 0, 0}
                           : liq_color{static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel), 255});
    const std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    if (!attr) fail("setup", LIQ_OUT_OF_MEMORY);
    if (const liq_error error = liq_set_max_colors(attr.get(), static_cast<int>(kMaxColours)); error != LIQ_OK) fail("setup", error);
    const std::unique_ptr<liq_image, LiqDeleter> image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
    if (!image) fail("reading the frame", LIQ_INVALID_POINTER);
    // The pixels that show the frame before need an entry of their own, whatever else is reduced.
    if (with_transparent) liq_image_add_fixed_color(image.get(), liq_color{0, 0, 0, 0});
    liq_result* raw = nullptr;
    if (const liq_error error = liq_image_quantize(image.get(), attr.get(), &raw); error != LIQ_OK) fail("choosing the palette", error);
    const std::unique_ptr<liq_result, LiqDeleter> result(raw);
    // Error diffusion keeps shading free of bands. Pixels that stay are transparent,
    // so only what moved is diffused anew: a still part of the panel does not shimmer.
    liq_set_dithering_level(result.get(), 1.0f);
    IndexedFrame frame;
    frame.indices.resize(pixels.size());
    if (const liq_error error = liq_write_remapped_image(result.get(), image.get(), frame.indices.data(), frame.indices.size()); error != LIQ_OK)
        fail("mapping the pixels", error);
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        if (with_transparent && c.a == 0 && frame.transparent < 0) frame.transparent = static_cast<int>(i);
        frame.colours.push_back(static_cast<Rgb>(c.r) << 16 | static_cast<Rgb>(c.g) << 8 | c.b);
    }
    return frame;
}

}  // namespace

IndexedFrame IndexFrame(const std::vector<Rgb>& pixels, int width, int height, const std::string& where) {
    const bool shows_through = std::any_of(pixels.begin(), pixels.end(), [](Rgb pixel) { return (pixel & kShowsThrough) != 0; });
    // Unchanged pixels take one entry and let the frame before show through;
    // where that leaves too little room, drawing them again keeps the frame exact.
    if (auto index = ExactColours(pixels, false, kMaxColours - (shows_through ? 1 : 0))) return Exact(pixels, std::move(*index), shows_through);
    if (shows_through) {
        if (auto index = ExactColours(pixels, true, kMaxColours)) return Exact(pixels, std::move(*index), false);
    }
    return Reduced(pixels, width, height, shows_through, where);
}

}  // namespace host
