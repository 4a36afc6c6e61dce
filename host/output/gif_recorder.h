// Records panel pictures as an animated GIF (giflib). Frames are kept as the
// rectangle that changed since the one before, its unchanged pixels marked to
// let the picture before show through, so a long flight stays small in memory
// and on disk; each frame's palette is made when the file is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "canvas.h"

namespace host {

// Added to a pixel of a frame that is unchanged since the frame before.
inline constexpr Rgb kShowsThrough = 0x01000000;
inline constexpr Rgb kColourBits = 0x00FFFFFF;

class GifRecorder {
public:
    // Every frame must have the first frame's size; `delay` in hundredths of a second.
    void Add(const Canvas& frame, int delay);
    std::size_t FrameCount() const { return patches_.size(); }
    bool Empty() const { return patches_.empty(); }
    int Width() const { return width_; }
    std::int64_t PixelCount() const { return pixel_count_; }  // the pixels of every frame kept
    int Height() const { return height_; }

    // Writes the animation, looping for ever; throws HostError naming the file.
    // A frame of up to 256 colours keeps them exactly; more are reduced by libimagequant.
    void Write(const std::filesystem::path& file) const;

private:
    struct Patch {
        int x = 0, y = 0, width = 0, height = 0;
        int delay = 0;
        std::vector<Rgb> pixels;  // kShowsThrough added to those the frame before already shows
    };

    int width_ = 0, height_ = 0;
    std::int64_t pixel_count_ = 0;
    Canvas last_;
    std::vector<Patch> patches_;
};

}  // namespace host
