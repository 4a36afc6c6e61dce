/*
 * Writes the recorded patches through giflib into a FileWriter. Write opens the encoder, puts the
 * screen description and the loop block, then for each patch its timing, colour map and rows of
 * indices, in the order the format needs. A fault of the file is noted in GifOutput by the write
 * callback and thrown as a HostError once control is back from giflib. The file is committed only
 * after giflib has closed without error.
 */
#include "gif_recorder.h"

#include <gif_lib.h>

#include <memory>
#include <string_view>

#include "file_writer.h"
#include "gif_palette.h"
#include "host_error.h"

namespace host {
namespace {

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib's colour maps have a power of two entries, two at least.
ColorMapObject* ColourMap(const std::vector<Rgb>& colours) {
    // Doubles until the colours fit: 5 colours take 8 entries, 200 take 256. Entries past the last
    // colour stay black and no pixel refers to them.
    int entries = 2;
    while (entries < static_cast<int>(colours.size())) entries *= 2;
    std::vector<GifColorType> map(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        map[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
    return GifMakeMapObject(entries, map.data());
}

// giflib names the errors it knows and gives nothing for others.
std::string GifError(int code) {
    // Null for a code giflib does not know, so the number is given instead.
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "giflib error " + std::to_string(code);
}

// giflib is C: a fault of the file is handed back as a short write, never as an exception.
struct GifOutput {
    FileWriter& file;
    std::string failure;
};

// giflib's write callback: returns the bytes written, and 0 makes the call that led here fail. No
// exception may leave it, as it would pass through C frames.
int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* output = static_cast<GifOutput*>(gif->UserData);
    // After one fault nothing more is written, and the first message is kept even if closing the
    // encoder tries to write again.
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

// Closes the encoder when Write leaves by an exception; the error is dropped because another is
// already on its way.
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

    FileWriter writer(file, "animation");
    GifOutput output{writer, {}};
    int error = 0;
    // Declared after writer and output, so it is destroyed before them: closing may still call
    // WriteBytes, which uses both.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&output, WriteBytes, &error));
    if (!gif) throw HostError(where + ": cannot start the GIF writer (" + GifError(error) + ")");
    const auto failed = [&](const std::string& step, int code) {
        // The file's own fault, if there was one, says more than giflib's code for a short write.
        return HostError(!output.failure.empty() ? output.failure : where + ": writing the animation failed at " + step + " (" + GifError(code) + ")");
    };
    const auto check = [&](int result, const char* step) {
        if (result != GIF_OK) throw failed(step, gif->Error);
    };
    // Set before the screen description, which writes the header with the version; the extension
    // blocks below belong to GIF89a.
    EGifSetGifVersion(gif.get(), true);
    // No colours for the whole animation: each frame brings its own.
    check(EGifPutScreenDesc(gif.get(), width_, height_, 8, 0, nullptr), "the screen description");

    // Loop for ever.
    unsigned char loop[3] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), "the loop block");
    check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), "the loop block");
    // Sub-block 1 followed by a 16-bit repeat count, where 0 means without end.
    check(EGifPutExtensionBlock(gif.get(), 3, loop), "the loop block");
    check(EGifPutExtensionTrailer(gif.get()), "the loop block");

    for (std::size_t i = 0; i < patches_.size(); ++i) {
        const Patch& patch = patches_[i];
        IndexedFrame frame = IndexFrame(patch.pixels, patch.width, patch.height, where + ": frame " + std::to_string(i + 1));
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;  // each frame draws over the picture before
        control.DelayTime = patch.delay;
        // Index 0 is a valid transparent entry, so only a negative one means none.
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
    // EGifCloseFile frees the encoder, so the pointer gives it up first, or it would be closed
    // twice. The code comes back in error, since gif->Error can no longer be read.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK) throw failed("its end", error);
    writer.Commit();
}

}  // namespace host
