#include "gif_recorder.h"

#include <gif_lib.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <memory>

#include "gif_palette.h"
#include "host_error.h"

namespace host {
namespace {

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib's colour maps have a power of two entries, two at least.
ColorMapObject* ColourMap(const std::vector<Rgb>& colours) {
    int entries = 2;
    while (entries < static_cast<int>(colours.size())) entries *= 2;
    std::vector<GifColorType> map(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        map[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
    return GifMakeMapObject(entries, map.data());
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

    int error = 0;
#if defined(_WIN32)
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileName(where.c_str(), false, &error));
#else
    // Opened here rather than by name, so the file gets the usual permissions.
    const int fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw HostError(where + ": cannot write the animation (" + std::strerror(errno) + ")");
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(fd, &error));
    if (!gif) ::close(fd);
#endif
    if (!gif) throw HostError(where + ": cannot write the animation (" + GifErrorString(error) + ")");
    const auto check = [&](int result, const char* step) {
        if (result != GIF_OK) throw HostError(where + ": writing the animation failed at " + step + " (" + GifErrorString(gif->Error) + ")");
    };
    EGifSetGifVersion(gif.get(), true);
    // No colours for the whole animation: each frame brings its own.
    check(EGifPutScreenDesc(gif.get(), width_, height_, 8, 0, nullptr), "the screen description");

    // Loop for ever.
    unsigned char loop[3] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), "the loop block");
    check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), "the loop block");
    check(EGifPutExtensionBlock(gif.get(), 3, loop), "the loop block");
    check(EGifPutExtensionTrailer(gif.get()), "the loop block");

    for (std::size_t i = 0; i < patches_.size(); ++i) {
        const Patch& patch = patches_[i];
        IndexedFrame frame = IndexFrame(patch.pixels, patch.width, patch.height, where + ": frame " + std::to_string(i + 1));
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;  // each frame draws over the picture before
        control.DelayTime = patch.delay;
        control.TransparentColor = frame.transparent >= 0 ? frame.transparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "a frame's timing");
        const std::unique_ptr<ColorMapObject, MapFreer> map(ColourMap(frame.colours));
        if (!map) throw HostError(where + ": cannot make the colour map of frame " + std::to_string(i + 1));
        check(EGifPutImageDesc(gif.get(), patch.x, patch.y, patch.width, patch.height, false, map.get()), "a frame");
        for (int y = 0; y < patch.height; ++y)
            check(EGifPutLine(gif.get(), frame.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(patch.width), patch.width),
                  "a frame's pixels");
    }
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK) throw HostError(where + ": finishing the animation failed (" + GifErrorString(error) + ")");
}

}  // namespace host
