#include "gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "file_writer.h"
#include "host_error.h"

namespace host {
namespace {

struct Palette {
    std::vector<GifColorType> colours;          // a power of two entries, at most 256
    std::unordered_map<Rgb, GifByteType> index;  // every colour of the frames
};

GifColorType Colour(Rgb rgb) {
    return {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)};
}

int Distance(const GifColorType& a, Rgb b) {
    const int dr = a.Red - static_cast<int>((b >> 16) & 0xFF), dg = a.Green - static_cast<int>((b >> 8) & 0xFF),
              db = a.Blue - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

Palette MakePalette(const std::vector<Rgb>& unique, const std::string& where) {
    Palette palette;
    if (unique.size() <= 256) {
        for (Rgb rgb : unique) {
            palette.index[rgb] = static_cast<GifByteType>(palette.colours.size());
            palette.colours.push_back(Colour(rgb));
        }
    } else {
        // Median cut over the distinct colours, given as a one-row picture.
        std::vector<GifByteType> red, green, blue;
        for (Rgb rgb : unique) red.push_back(static_cast<GifByteType>(rgb >> 16)), green.push_back(static_cast<GifByteType>(rgb >> 8)),
            blue.push_back(static_cast<GifByteType>(rgb));
        std::vector<GifByteType> mapped(unique.size());
        palette.colours.resize(256);
        int size = 256;
        if (GifQuantizeBuffer(static_cast<unsigned>(unique.size()), 1, &size, red.data(), green.data(), blue.data(), mapped.data(),
                              palette.colours.data()) != GIF_OK)
            throw HostError(where + ": cannot reduce the colours to 256");
        palette.colours.resize(static_cast<std::size_t>(std::max(size, 1)));
        // The cut names a box for each colour; the nearest entry of all is at least as close.
        for (Rgb rgb : unique) {
            int best = 0, best_distance = std::numeric_limits<int>::max();
            for (int i = 0; i < static_cast<int>(palette.colours.size()); ++i) {
                const int d = Distance(palette.colours[static_cast<std::size_t>(i)], rgb);
                if (d < best_distance) best = i, best_distance = d;
            }
            palette.index[rgb] = static_cast<GifByteType>(best);
        }
    }
    std::size_t entries = 2;
    while (entries < palette.colours.size()) entries *= 2;
    palette.colours.resize(entries, GifColorType{0, 0, 0});
    return palette;
}

// giflib names the errors it knows and gives nothing for others.
std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "giflib error " + std::to_string(code);
}

// giflib is C: a fault of the file is handed back as a short write, never as an exception.
struct GifOutput {
    FileWriter& file;
    std::string failure;
};

int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* output = static_cast<GifOutput*>(gif->UserData);
    if (!output->failure.empty()) return 0;
    try {
        output->file.Write(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)));
        return length;
    } catch (const HostError& error) {
        output->failure = error.what();
    } catch (const std::exception& error) {
        output->failure = output->file.Target().string() + ": " + ExceptionText(error);
    }
    return 0;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

}  // namespace

void GifRecorder::Write(const std::filesystem::path& file) const {
    const std::string where = file.string();
    if (patches_.empty()) throw HostError(where + ": no frame was recorded");
    std::vector<Rgb> unique;
    {
        std::unordered_map<Rgb, bool> seen;
        for (const Patch& patch : patches_)
            for (Rgb rgb : patch.pixels)
                if (seen.emplace(rgb, true).second) unique.push_back(rgb);
        std::sort(unique.begin(), unique.end());
    }
    const Palette palette = MakePalette(unique, where);

    FileWriter writer(file, "animation");
    GifOutput output{writer, {}};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&output, WriteBytes, &error));
    if (!gif) throw HostError(where + ": cannot start the GIF writer (" + GifError(error) + ")");
    const auto failed = [&](const std::string& step, int code) {
        return HostError(!output.failure.empty() ? output.failure : where + ": writing the animation failed at " + step + " (" + GifError(code) + ")");
    };
    const auto check = [&](int result, const char* step) {
        if (result != GIF_OK) throw failed(step, gif->Error);
    };
    EGifSetGifVersion(gif.get(), true);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.colours.size()), palette.colours.data());
    if (map == nullptr) throw HostError(where + ": cannot make the colour map");
    const int screen = EGifPutScreenDesc(gif.get(), width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    check(screen, "the screen description");

    // Loop for ever.
    unsigned char loop[3] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), "the loop block");
    check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), "the loop block");
    check(EGifPutExtensionBlock(gif.get(), 3, loop), "the loop block");
    check(EGifPutExtensionTrailer(gif.get()), "the loop block");

    std::vector<GifPixelType> row;
    for (const Patch& patch : patches_) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;  // each patch draws over the picture before
        control.DelayTime = patch.delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "a frame's timing");
        check(EGifPutImageDesc(gif.get(), patch.x, patch.y, patch.width, patch.height, false, nullptr), "a frame");
        row.resize(static_cast<std::size_t>(patch.width));
        for (int y = 0; y < patch.height; ++y) {
            for (int x = 0; x < patch.width; ++x)
                row[static_cast<std::size_t>(x)] = palette.index.at(patch.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(patch.width) + static_cast<std::size_t>(x)]);
            check(EGifPutLine(gif.get(), row.data(), patch.width), "a frame's pixels");
        }
    }
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK) throw failed("its end", error);
    writer.Commit();
}

}  // namespace host
