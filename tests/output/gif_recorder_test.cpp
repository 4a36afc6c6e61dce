// Animated GIFs: what is written reads back, frame by frame, as what was
// recorded: exactly for frames of at most 256 colours, closely for more; each
// frame only the rectangle that changed, its unchanged pixels transparent.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "contact_sheet.h"
#include "gif_recorder.h"
#include "host_error.h"
#include "module_paths.h"
#include "png_reader.h"
#include "scratch_folder.h"
#include "text.h"

namespace {

struct DecodedImage {
    int left = 0, top = 0, width = 0, height = 0;
    int colours = 0;          // entries of its colour map
    int transparent = 0;      // pixels that let the picture before show through
};

struct Decoded {
    std::vector<host::Canvas> frames;  // the screen after each image
    std::vector<DecodedImage> images;
    std::vector<int> delays;
};

// Reads an animation back with giflib, drawing each image over the one before
// as a viewer does: its own colour map or the global one, its transparent entry left out.
Decoded ReadGif(const std::filesystem::path& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    Decoded decoded;
    if (gif == nullptr) return decoded;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    host::Canvas screen(gif->SWidth, gif->SHeight);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        EXPECT_NE(map, nullptr) << "image " << i << " has no colours";
        if (map == nullptr) break;
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        DecodedImage shape{desc.Left, desc.Top, desc.Width, desc.Height, map->ColorCount, 0};
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor) {
                    ++shape.transparent;
                    continue;
                }
                const GifColorType c = map->Colors[index];
                screen.At(desc.Left + x, desc.Top + y) = static_cast<host::Rgb>(c.Red) << 16 | static_cast<host::Rgb>(c.Green) << 8 | c.Blue;
            }
        decoded.frames.push_back(screen);
        decoded.images.push_back(shape);
        decoded.delays.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// The largest difference of any channel between two colours.
int ChannelDistance(host::Rgb a, host::Rgb b) {
    int most = 0;
    for (const int shift : {16, 8, 0}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// `count` colours none of which is in another call's, for frames of many colours.
std::vector<host::Rgb> FreshColours(int count) {
    static host::Rgb next = 0x010203;
    std::vector<host::Rgb> colours;
    for (int i = 0; i < count; ++i) colours.push_back(next = (next + 0x010305) & 0xFFFFFF);  // an odd step: none repeats for 2^24 colours
    return colours;
}

class Gif : public ::testing::Test {
protected:
    Decoded WriteAndRead(const host::GifRecorder& recorder) {
        recorder.Write(file_);
        return ReadGif(file_);
    }
    // A plain first frame, then one with the pixels at (3, 4) and (20, 25) changed; returns the second.
    static host::Canvas AddTwoPixelsChanging(host::GifRecorder& recorder) {
        host::Canvas frame(40, 30, 0x102030);
        recorder.Add(frame, 5);
        frame.At(3, 4) = 0xFF0000;
        frame.At(20, 25) = 0x00FF00;
        recorder.Add(frame, 5);
        return frame;
    }

    testing_support::ScratchFolder folder_{"gif-test"};
    std::filesystem::path file_ = folder_ / "recording.gif";
};

TEST_F(Gif, FramesReadBackExactlyAndAStillFrameLengthensTheOneBefore) {
    host::GifRecorder recorder;
    host::Canvas frame = AddTwoPixelsChanging(recorder);
    recorder.Add(frame, 5);  // nothing moved
    for (int x = 0; x < 40; ++x) frame.At(x, 10) = 0xFFFFFF;
    recorder.Add(frame, 7);
    ASSERT_EQ(recorder.FrameCount(), 3u);

    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.frames.size(), 3u);
    EXPECT_EQ(decoded.delays, (std::vector<int>{5, 10, 7}));
    EXPECT_EQ(decoded.frames[0].At(3, 4), 0x102030u);
    EXPECT_EQ(decoded.frames[1].At(3, 4), 0xFF0000u);
    EXPECT_EQ(decoded.frames[1].At(20, 25), 0x00FF00u);
    EXPECT_EQ(decoded.frames[2].pixels, frame.pixels);
}

TEST_F(Gif, EachFrameIsTheRectangleThatChangedWithItsUnchangedPixelsTransparent) {
    host::GifRecorder recorder;
    const host::Canvas frame = AddTwoPixelsChanging(recorder);
    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.images.size(), 2u);
    const DecodedImage& first = decoded.images[0];
    EXPECT_EQ((std::vector{first.left, first.top, first.width, first.height, first.transparent}), (std::vector{0, 0, 40, 30, 0}));
    // From (3, 4) to (20, 25): all but the two pixels that changed let the first frame show through.
    const DecodedImage& second = decoded.images[1];
    EXPECT_EQ((std::vector{second.left, second.top, second.width, second.height}), (std::vector{3, 4, 18, 22}));
    EXPECT_EQ(second.transparent, 18 * 22 - 2);
    EXPECT_EQ(decoded.frames[1].pixels, frame.pixels);
}

// Frames of at most 256 colours each, however many the animation has in all.
struct ExactCase {
    const char* name;
    std::vector<host::Canvas> (*frames)();
};

std::vector<host::Canvas> AFirstFrameOf256Colours() {
    host::Canvas frame(32, 16);
    const auto colours = FreshColours(256);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = colours[i % 256];
    return {frame};
}

// 255 new colours beside unchanged pixels, which take the last entry.
std::vector<host::Canvas> ALaterFrameOf255NewColours() {
    host::Canvas first(20, 20, 0x405060), second = first;
    const auto colours = FreshColours(255);
    for (int i = 0; i < 255; ++i) second.At(i % 20, i / 20) = colours[static_cast<std::size_t>(i)];
    return {first, second};
}

// 256 colours changed, beside unchanged pixels of one of them: no room for a
// transparent entry, so the unchanged pixels are drawn again.
std::vector<host::Canvas> ALaterFrameOf256ChangedColours() {
    host::Canvas first(20, 20, 0x405060);
    first.At(19, 19) = 0x708090;
    host::Canvas second = first;
    const auto colours = FreshColours(255);
    for (int i = 0; i < 255; ++i) second.At(i % 20, i / 20) = colours[static_cast<std::size_t>(i)];
    second.At(19, 19) = 0x405060;  // the 256th, the colour of the pixels that stay
    return {first, second};
}

// Five frames of 120 new colours each: 600 in the animation.
std::vector<host::Canvas> FramesOfMoreThan256ColoursInAll() {
    std::vector<host::Canvas> frames;
    host::Canvas frame(30, 30, 0x202020);
    for (int f = 0; f < 5; ++f) {
        const auto colours = FreshColours(120);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = colours[(i * 7 + static_cast<std::size_t>(f)) % 120];
        frames.push_back(frame);
    }
    return frames;
}

class GifExact : public Gif, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(GifExact, EveryFrameReadsBackPixelForPixel) {
    const std::vector<host::Canvas> frames = GetParam().frames();
    host::GifRecorder recorder;
    for (const host::Canvas& frame : frames) recorder.Add(frame, 4);
    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(decoded.frames[i].pixels, frames[i].pixels) << "frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Gif, GifExact,
                         ::testing::Values(ExactCase{"AFirstFrameOf256Colours", AFirstFrameOf256Colours},
                                           ExactCase{"ALaterFrameOf255NewColours", ALaterFrameOf255NewColours},
                                           ExactCase{"ALaterFrameOf256ChangedColours", ALaterFrameOf256ChangedColours},
                                           ExactCase{"FramesOfMoreThan256ColoursInAll", FramesOfMoreThan256ColoursInAll}),
                         [](const ::testing::TestParamInfo<ExactCase>& param) { return std::string(param.param.name); });

// Tolerances of a frame reduced to 256 colours, largest difference of a channel.
// A colour covering a good part of the frame gets an entry of its own (it
// comes back exact today); 2 leaves room for a palette entry rounded otherwise,
// and still fails the old median cut's teal setter face, 4 off. A smooth
// gradient of 4096 colours into 256 entries leaves about 16 levels between
// neighbouring entries, and error diffusion moves a pixel up to about one more
// such step (18 measured): 24 each, and a mean within 8 (6.2 measured).
constexpr int kFlatColourTolerance = 2;
constexpr int kGradientTolerance = 24;
constexpr double kGradientMeanTolerance = 8;

constexpr host::Rgb kSetterFace = 0x3C3D41;  // (60, 61, 65)

// A red-green gradient of 4096 colours in a canvas's left 64 x 64 pixels.
void PaintGradient(host::Canvas& canvas, int top = 0) {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) canvas.At(x, top + y) = static_cast<host::Rgb>(x * 4) << 16 | static_cast<host::Rgb>(y * 4) << 8;
}

TEST_F(Gif, AFrameOfMoreThan256ColoursComesCloseAndKeepsAColourThatCoversMuchOfIt) {
    host::Canvas frame(96, 64, kSetterFace);
    PaintGradient(frame);
    host::GifRecorder recorder;
    recorder.Add(frame, 10);
    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.images[0].colours, 256);
    double sum = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const int off = ChannelDistance(frame.At(x, y), decoded.frames[0].At(x, y));
            ASSERT_LE(off, x < 64 ? kGradientTolerance : kFlatColourTolerance) << "at " << x << ", " << y;
            if (x < 64) sum += off;
        }
    EXPECT_LE(sum / (64 * 64), kGradientMeanTolerance);
}

TEST_F(Gif, ALaterFrameOfMoreThan256ColoursLeavesWhatStayedAsItWas) {
    host::Canvas frame(64, 64, 0xE0E0E0);
    host::GifRecorder recorder;
    recorder.Add(frame, 10);
    // The gradient, black at its corner, around a hole that keeps the first frame.
    PaintGradient(frame);
    for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x) frame.At(x, y) = 0xE0E0E0;
    recorder.Add(frame, 10);
    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.frames.size(), 2u);
    EXPECT_EQ(decoded.images[1].transparent, 16 * 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool hole = x >= 24 && x < 40 && y >= 16 && y < 32;
            if (hole) {
                ASSERT_EQ(decoded.frames[1].At(x, y), 0xE0E0E0u) << "at " << x << ", " << y;
            } else {
                ASSERT_LE(ChannelDistance(frame.At(x, y), decoded.frames[1].At(x, y)), kGradientTolerance) << "at " << x << ", " << y;
            }
        }
}

TEST_F(Gif, TheFrequencySettersGreyFaceSurvives) {
    // The setter as its module draws it, beside a strip that takes 120 new colours a frame.
    const host::Canvas setter = testing_support::ReadPng(testing_support::SourcePath("tests/golden/kivo-set-decoded.png"));
    host::Canvas frame(setter.width, setter.height + 64);
    for (int y = 0; y < setter.height; ++y)
        for (int x = 0; x < setter.width; ++x) frame.At(x, y) = setter.At(x, y);
    ASSERT_EQ(frame.At(5, 5), kSetterFace);
    host::GifRecorder recorder;
    std::vector<host::Canvas> frames;
    for (int f = 0; f < 5; ++f) {
        const auto colours = FreshColours(120);
        for (int y = setter.height; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) frame.At(x, y) = colours[static_cast<std::size_t>(x * 3 + y) % colours.size()];
        recorder.Add(frame, 10);
        frames.push_back(frame);
    }
    const Decoded decoded = WriteAndRead(recorder);
    ASSERT_EQ(decoded.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(decoded.frames[i].pixels, frames[i].pixels) << "frame " << i + 1;

    // And beside a gradient, all in one frame of more than 256 colours.
    PaintGradient(frame, setter.height);
    host::GifRecorder reduced;
    reduced.Add(frame, 10);
    const Decoded one = WriteAndRead(reduced);
    ASSERT_EQ(one.frames.size(), 1u);
    for (int y = 0; y < setter.height; ++y)
        for (int x = 0; x < setter.width; ++x)
            if (setter.At(x, y) == kSetterFace) {
                ASSERT_LE(ChannelDistance(one.frames[0].At(x, y), kSetterFace), kFlatColourTolerance) << x << ", " << y;
            }
}

TEST_F(Gif, FramesOfAnotherSizeAndEmptyRecordingsAreRefused) {
    host::GifRecorder recorder;
    EXPECT_THROW(recorder.Write(file_), host::HostError);
    recorder.Add(host::Canvas(10, 10), 5);
    try {
        recorder.Add(host::Canvas(11, 10), 5);
        FAIL();
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "animation frame 2 is 11 x 10, not 10 x 10 like the first");
    }
    EXPECT_THROW(recorder.Write("/nonexistent-folder/x.gif"), host::HostError);
}

TEST(ContactSheet, PicturesSitInRowsWithTheirCaptionsBelow) {
    std::vector<host::Moment> moments;
    for (host::Rgb colour : {0xFF0000u, 0x00FF00u, 0x0000FFu}) moments.push_back({host::Canvas(30, 20, colour), "moment"});
    const host::Canvas sheet = host::MakeContactSheet(moments, 2);
    const int cell = std::max(30, host::TextWidth("moment"));
    EXPECT_EQ(sheet.width, 10 + 2 * (cell + 10));
    EXPECT_EQ(sheet.height, 10 + 2 * (20 + 4 + host::LineHeight() + 10));
    EXPECT_EQ(sheet.At(10, 10), 0xFF0000u);
    EXPECT_EQ(sheet.At(10 + cell + 10 + 29, 10 + 19), 0x00FF00u);
    EXPECT_EQ(sheet.At(10, 10 + 20 + 4 + host::LineHeight() + 10), 0x0000FFu);
    // The caption is drawn in the strip under the first picture.
    int lit = 0;
    for (int y = 10 + 24; y < 10 + 24 + host::LineHeight(); ++y)
        for (int x = 10; x < 10 + host::TextWidth("moment"); ++x) lit += sheet.At(x, y) != sheet.At(0, 0);
    EXPECT_GT(lit, 20);
}

}  // namespace

