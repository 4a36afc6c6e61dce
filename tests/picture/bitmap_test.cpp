// Decoding bitmaps as untrusted input: every fault is a message, never a bad read.
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap.h"
#include "bitmap_files.h"

namespace {

// Writes in the machine's own byte order, which matches the format on little-endian hosts. There
// is no bounds check, so `at + 4` must lie within the vector.
void Put32(std::vector<unsigned char>& bytes, int at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A copy of `bytes` with `change` made to it: a case of a table of broken files.
template <typename Change>
std::vector<unsigned char> Changed(std::vector<unsigned char> bytes, Change change) {
    // The vector was taken by value, so the caller's good picture stays intact for the next case.
    change(bytes);
    return bytes;
}

struct Broken {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* message;  // in what the decoder throws
};

// Runs a whole table in one test. A wrongly accepted case is recorded as a failure and the loop
// goes on, while an exception not derived from std::runtime_error escapes and ends the test.
template <typename Decode>
void ExpectEachRefused(const std::vector<Broken>& cases, Decode decode) {
    for (const Broken& c : cases) {
        try {
            decode(c.bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            // Matching part of the message shows that the intended check refused the file, not
            // some other one that happened to come first.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

// A device-independent bitmap as a module stores it: header, palette, bottom-up rows.
std::vector<unsigned char> Dib(int width, int height, int colours, const std::vector<unsigned char>& top_down_indexes) {
    // Rows take one byte per pixel, padded to a multiple of four: width 5 gives 8.
    const int stride = (width + 3) & ~3;
    // Zero filling also sets the fields not written below, such as compression, and the row
    // padding. A 3 x 2 picture with 8 colours takes 40 + 32 + 8 = 80 bytes.
    std::vector<unsigned char> out(40 + colours * 4 + stride * std::abs(height), 0);
    Put32(out, 0, 40);
    Put32(out, 4, static_cast<std::uint32_t>(width));
    // A negative height is stored as its two's complement and means the rows run top-down.
    Put32(out, 8, static_cast<std::uint32_t>(height));
    // One plane and 8 bits per pixel; the high bytes of these 16-bit fields stay zero.
    out[12] = 1;
    out[14] = 8;
    Put32(out, 32, static_cast<std::uint32_t>(colours));
    for (int i = 0; i < colours; ++i) {  // colour i is (i, 2i, 3i)
        // Palette entries are stored blue, green, red, unused, so red goes to offset 2. The casts
        // keep the low byte: colour 255 becomes (255, 254, 253).
        out[40 + i * 4 + 2] = static_cast<unsigned char>(i);
        out[40 + i * 4 + 1] = static_cast<unsigned char>(2 * i);
        out[40 + i * 4 + 0] = static_cast<unsigned char>(3 * i);
    }
    const int rows = 40 + colours * 4;
    for (int y = 0; y < std::abs(height); ++y)
        for (int x = 0; x < width; ++x) {
            // Bottom-up storage puts the top row last: with height 2, row 0 is stored as row 1.
            const int stored = height > 0 ? std::abs(height) - 1 - y : y;
            out[rows + stored * stride + x] = top_down_indexes[y * width + x];
        }
    return out;
}

TEST(DecodeDib, ReadsBottomUpRowsThroughThePalette) {
    // Six different indexes make a flipped row order or a wrong stride visible in the corner
    // pixels.
    const auto bytes = Dib(3, 2, 8, {1, 2, 3, 4, 5, 6});
    const host::Bitmap bitmap = host::DecodeDib(bytes);
    ASSERT_EQ(bitmap.width, 3);
    ASSERT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.At(0, 0), 0x010203u);
    EXPECT_EQ(bitmap.At(2, 0), 0x030609u);
    EXPECT_EQ(bitmap.At(0, 1), 0x04080Cu);
    // The last index, 6, maps to (6, 12, 18), which is 0x060C12.
    EXPECT_EQ(bitmap.At(2, 1), 0x060C12u);
}

TEST(DecodeDib, RefusesWhatItCannotTrust) {
    // The layout is a 40-byte header, 64 bytes of palette and four rows of 8, 136 bytes in all;
    // the offsets in the cases rely on it.
    const auto good = Dib(5, 4, 16, std::vector<unsigned char>(20, 1));
    const auto with = [&](auto change) { return Changed(good, change); };
    // Apart from the empty input, a case spoils one thing in a good picture. Dropping the final
    // byte removes mere padding, yet must be refused, so the last row has to be stored at full
    // stride. Index 16 is the first one past a palette of 0 to 15.
    const std::vector<Broken> cases = {
        {"empty", {}, "shorter than its 40-byte header"},
        {"header size", with([&](auto& b) { Put32(b, 0, 12); }), "header size 12"},
        {"depth", with([&](auto& b) { b[14] = 24; }), "24 bits per pixel"},
        {"planes", with([&](auto& b) { b[12] = 2; }), "plane count"},
        {"compressed", with([&](auto& b) { Put32(b, 16, 1); }), "compressed"},
        {"zero width", with([&](auto& b) { Put32(b, 4, 0); }), "width 0"},
        {"huge width", with([&](auto& b) { Put32(b, 4, 5000); }), "width 5000"},
        {"huge height", with([&](auto& b) { Put32(b, 8, static_cast<std::uint32_t>(-5000)); }), "height -5000"},
        {"palette too large", with([&](auto& b) { Put32(b, 32, 300); }), "more than 256"},
        {"palette past end", with([&](auto& b) { b.resize(40 + 20); }), "palette runs past"},
        {"rows past end", with([&](auto& b) { b.pop_back(); }), "rows run past"},
        {"index past palette", with([&](auto& b) { b[40 + 16 * 4] = 16; }), "past its palette of 16"},
    };
    ExpectEachRefused(cases, [](const std::vector<unsigned char>& bytes) { host::DecodeDib(bytes); });
}

TEST(DecodeDib, ZeroColoursUsedMeansAFullPalette) {
    auto bytes = Dib(1, 1, 256, {255});
    // Clears the colour count while the 256 palette entries stay in place. Index 255 can be looked
    // up only if the decoder takes 0 to mean 256.
    std::memset(bytes.data() + 32, 0, 4);
    EXPECT_EQ(host::DecodeDib(bytes).At(0, 0), 0xFFFEFDu);
}

// A panel's picture: both depths a panel ships, in both row orders, read to the same pixels.
TEST(DecodeBitmapFile, ReadsEightAndTwentyFourBitsBottomUpAndTopDown) {
    using testing_support::RowOrder;
    // 0x123456 has three different channels, so swapping red and blue would show.
    const std::vector<host::Rgb> palette = {0x000000, 0x123456, 0xFFFFFF, 0x808000};
    // The 8-bit rows grow from 5 to 8 bytes and the 24-bit rows from 15 to 16. The three rows
    // differ, so an upside-down read would show.
    const std::vector<unsigned char> indexes = {1, 2, 3, 0, 3, 2, 1, 1, 0, 0, 2, 3, 1, 3, 2};  // 5 x 3: rows padded in both depths
    // The same picture as colours: input for the 24-bit file and the expected result for both
    // depths.
    std::vector<host::Rgb> pixels;
    for (const unsigned char index : indexes) pixels.push_back(palette[index]);
    for (const RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
        for (const auto& bytes : {testing_support::BitmapFile8(5, 3, palette, indexes, order), testing_support::BitmapFile24(5, 3, pixels, order)}) {
            const host::Bitmap bitmap = host::DecodeBitmapFile(bytes);
            ASSERT_EQ(bitmap.width, 5);
            ASSERT_EQ(bitmap.height, 3);
            EXPECT_EQ(bitmap.pixels, pixels) << (order == RowOrder::kBottomUp ? "bottom-up" : "top-down") << ", " << bytes.size() << " bytes";
        }
    }
}

// What a panel's picture may not be, each refused saying why.
TEST(DecodeBitmapFile, RefusesOtherKindsSayingWhy) {
    // Offsets here count from a 14-byte file header, so the width is at 14 + 4 = 18, the depth at
    // 28 and the compression at 30. Byte 10 holds where the rows begin.
    const auto good = testing_support::BitmapFile24(4, 2, std::vector<host::Rgb>(8, 0x102030));
    const auto with = [&](auto change) { return Changed(good, change); };
    // Several cases expect nearly the whole message, so rewording the decoder's errors means
    // updating this table too.
    const std::vector<Broken> cases = {
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0}, "is not a Windows bitmap (it does not begin with 'BM')"},
        {"32 bits", with([](auto& b) { b[28] = 32; }), "bitmap has 32 bits per pixel, not 8 (palettised) or 24"},
        {"4 bits", with([](auto& b) { b[28] = 4; }), "bitmap has 4 bits per pixel, not 8 (palettised) or 24"},
        {"run-length", with([&](auto& b) { Put32(b, 30, 1); }), "bitmap is compressed (compression 1, RLE8); only uncompressed bitmaps are read"},
        {"bit fields", with([&](auto& b) { Put32(b, 30, 3); }), "compression 3, bit fields"},
        {"OS/2", with([&](auto& b) { Put32(b, 14, 12); }), "header size 12 is not 40, 108 or 124 (an OS/2 bitmap)"},
        {"rows in the header", with([&](auto& b) { Put32(b, 10, 20); }), "bitmap rows would begin at byte 20, inside its header"},
        {"cut short", with([](auto& b) { b.resize(b.size() - 3); }), "rows run past the end"},
        {"too wide", with([&](auto& b) { Put32(b, 18, 5000); }), "width 5000 is outside 1 to 4096"},
    };
    ExpectEachRefused(cases, [](const std::vector<unsigned char>& bytes) { host::DecodeBitmapFile(bytes); });
}

}  // namespace
