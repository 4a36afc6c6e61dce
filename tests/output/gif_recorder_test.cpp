// Animated GIFs: what is written reads back, frame by frame, as what was recorded.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "contact_sheet.h"
#include "gif_recorder.h"
#include "host_error.h"
#include "text.h"
#include "scratch_folder.h"

namespace {

struct Decoded {
    std::vector<host::Canvas> frames;
    std::vector<int> delays;
    int colours = 0;
};

// Reads an animation back with giflib, drawing each image over the one before.
Decoded ReadGif(const std::filesystem::path& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    Decoded decoded;
    if (gif == nullptr) return decoded;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    decoded.colours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
    host::Canvas screen(gif->SWidth, gif->SHeight);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < image.ImageDesc.Height; ++y)
            for (int x = 0; x < image.ImageDesc.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
                screen.At(image.ImageDesc.Left + x, image.ImageDesc.Top + y) = static_cast<host::Rgb>(c.Red) << 16 | static_cast<host::Rgb>(c.Green) << 8 | c.Blue;
            }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        decoded.frames.push_back(screen);
        decoded.delays.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

class Gif : public ::testing::Test {
protected:
    testing_support::ScratchFolder folder_{"gif-test"};
    std::filesystem::path file_ = folder_ / "recording.gif";
};

TEST_F(Gif, FramesReadBackExactlyAndAStillFrameLengthensTheOneBefore) {
    host::GifRecorder recorder;
    host::Canvas frame(40, 30, 0x102030);
    recorder.Add(frame, 5);
    frame.At(3, 4) = 0xFF0000;
    frame.At(20, 25) = 0x00FF00;
    recorder.Add(frame, 5);
    recorder.Add(frame, 5);  // nothing moved
    for (int x = 0; x < 40; ++x) frame.At(x, 10) = 0xFFFFFF;
    recorder.Add(frame, 7);
    ASSERT_EQ(recorder.FrameCount(), 3u);
    recorder.Write(file_);

    const Decoded decoded = ReadGif(file_);
    ASSERT_EQ(decoded.frames.size(), 3u);
    EXPECT_EQ(decoded.delays, (std::vector<int>{5, 10, 7}));
    EXPECT_EQ(decoded.frames[0].At(3, 4), 0x102030u);
    EXPECT_EQ(decoded.frames[1].At(3, 4), 0xFF0000u);
    EXPECT_EQ(decoded.frames[1].At(20, 25), 0x00FF00u);
    EXPECT_EQ(decoded.frames[2].pixels, frame.pixels);
}

TEST_F(Gif, MoreThan256ColoursComeCloseToTheOriginals) {
    host::GifRecorder recorder;
    host::Canvas frame(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) frame.At(x, y) = static_cast<host::Rgb>(x * 4) << 16 | static_cast<host::Rgb>(y * 4) << 8 | 0x80;
    recorder.Add(frame, 10);
    recorder.Write(file_);
    const Decoded decoded = ReadGif(file_);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.colours, 256);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const host::Rgb a = frame.pixels[i], b = decoded.frames[0].pixels[i];
        for (int shift : {16, 8, 0}) ASSERT_LE(std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)), 32) << i;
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
